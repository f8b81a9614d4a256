# The five pack installers built into packsetup: sets PACKSETUP_PACK_SOURCES
# (a resource script with the installers as RCDATA 501 to 505, the ids that
# install.cpp reads) and PACKSETUP_PACK_DEPENDS (the targets that make them).
# A real installer in assets/ is built in byte for byte; otherwise the sample
# folder assets/packs/<name> is packed with our stub by the native build's
# sfxpack.
set(PACKSETUP_PACK_SOURCES "")
set(PACKSETUP_PACK_DEPENDS "")
if(NOT WIN32)
    return()
endif()

set(_pack_names krvn1 krvn2 krvn3 tovi npc)
set(_pack_ids 501 502 503 504 505)
set(_pack_dir ${CMAKE_CURRENT_BINARY_DIR}/packs)
set(_packer ${NATIVE_BUILD_DIR}/platform/sfx/sfxpack)
set(_pack_rc "")
set(_pack_outputs "")
set(_pack_files "")
set(_need_packer OFF)

foreach(_name _id IN ZIP_LISTS _pack_names _pack_ids)
    set(_real ${CMAKE_CURRENT_SOURCE_DIR}/assets/${_name}.exe)
    if(EXISTS ${_real})
        set(_file ${_real})
    else()
        set(_need_packer ON)
        set(_file ${_pack_dir}/${_name}.exe)
        set(_sample ${CMAKE_CURRENT_SOURCE_DIR}/assets/packs/${_name})
        file(GLOB_RECURSE _sample_files CONFIGURE_DEPENDS ${_sample}/*)
        add_custom_command(OUTPUT ${_file}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${_pack_dir}
            COMMAND ${_packer} $<TARGET_FILE:sfxstub> ${_sample} ${_file}
            DEPENDS sfxstub ${_packer} ${_sample_files}
            COMMENT "Packing the sample pack ${_name}.exe"
            VERBATIM)
        list(APPEND _pack_outputs ${_file})
    endif()
    list(APPEND _pack_files ${_file})
    string(APPEND _pack_rc "${_id} RCDATA \"${_file}\"\n")
endforeach()

if(_need_packer)
    if(NOT NATIVE_BUILD_DIR)
        message(WARNING "packs.cmake: NATIVE_BUILD_DIR is not set; the sample packs need the native "
                        "build's sfxpack (make windows sets it)")
    endif()
    # Keeps the host packer current; it belongs to the native build.
    add_custom_target(packsetup_packer
        COMMAND ${CMAKE_COMMAND} -E env --unset=MAKEFLAGS --unset=MFLAGS
                ${CMAKE_COMMAND} --build ${NATIVE_BUILD_DIR} --target sfxpack
        BYPRODUCTS ${_packer}
        COMMENT "Building the host packer sfxpack"
        VERBATIM)
endif()

file(CONFIGURE OUTPUT ${_pack_dir}/packs.rc CONTENT "${_pack_rc}")
set_source_files_properties(${_pack_dir}/packs.rc PROPERTIES OBJECT_DEPENDS "${_pack_files}")
add_custom_target(packsetup_packs DEPENDS ${_pack_outputs})
if(_need_packer)
    add_dependencies(packsetup_packs packsetup_packer)
endif()
set(PACKSETUP_PACK_SOURCES ${_pack_dir}/packs.rc)
# For the tests: the five installer files in the order of the names above.
set(PACKSETUP_PACK_FILES "${_pack_files}" CACHE INTERNAL "")
set(PACKSETUP_PACK_DEPENDS packsetup_packs)
