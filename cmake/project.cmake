# Settings and helpers shared by every target of the project.

if(SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
    add_link_options(-fsanitize=address,undefined)
endif()

if(WIN32)
    add_compile_definitions(WINVER=0x0601 _WIN32_WINNT=0x0601 NOMINMAX WIN32_LEAN_AND_MEAN)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/wine/wine-run.sh)
endif()

# Our own targets build warning-free.
function(project_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# Sources of this target are UTF-8; their string literals become GBK bytes,
# the encoding every text of the programs uses.
function(gbk_texts target)
    target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GBK)
endfunction()

# A test that runs natively (on the build machine).
function(add_native_test name)
    add_test(NAME ${name} COMMAND ${ARGN})
endfunction()

# A Windows test run under Wine, once in a Chinese and once in an English locale.
# Usage: add_wine_test(NAME n COMMAND target-or-script args... [LOCKS res...] [TIMEOUT s])
# A COMMAND that names an executable target runs through wine-run.sh; a script
# gets WINE_TEST_LANG and calls tests/wine/wine-run.sh itself.
function(add_wine_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "COMMAND;LOCKS" ${ARGN})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 300)
    endif()
    foreach(loc zh_CN.UTF-8 en_US.UTF-8)
        string(SUBSTRING ${loc} 0 2 tag)
        add_test(NAME ${T_NAME}.${tag} COMMAND ${T_COMMAND})
        set_tests_properties(${T_NAME}.${tag} PROPERTIES
            ENVIRONMENT "WINE_TEST_LANG=${loc}"
            TIMEOUT ${T_TIMEOUT}
            LABELS wine)
        if(T_LOCKS)
            set_tests_properties(${T_NAME}.${tag} PROPERTIES RESOURCE_LOCK "${T_LOCKS}")
        endif()
    endforeach()
endfunction()

# Links GoogleTest into a test executable.
function(use_gtest target)
    target_link_libraries(${target} PRIVATE gtest gtest_main)
endfunction()
