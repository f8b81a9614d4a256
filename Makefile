# make demo: builds everything and runs the sample scaling run.
# make test: builds everything and runs every test layer.
# BUILD names the build folder, so that several builds can live side by side.
BUILD ?= build
JOBS  ?= $(shell nproc)
CMAKE_WIN = -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-i686.cmake \
            -DJPEG_WIN_PREFIX=$(CURDIR)/$(BUILD)/libjpeg-win \
            -DNATIVE_BUILD_DIR=$(CURDIR)/$(BUILD)/native

.PHONY: all demo test deps native asan windows test-native test-asan test-windows

all: native windows

deps:
	@sh tools/install-deps.sh

native: deps
	@cmake -S . -B $(BUILD)/native -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD)/native -j$(JOBS)

asan: deps
	@cmake -S . -B $(BUILD)/asan -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=ON >/dev/null
	@cmake --build $(BUILD)/asan -j$(JOBS)

windows: native
	@sh tools/build-libjpeg-win.sh $(BUILD)/libjpeg-win
	@cmake -S . -B $(BUILD)/win -DCMAKE_BUILD_TYPE=Release $(CMAKE_WIN) >/dev/null
	@cmake --build $(BUILD)/win -j$(JOBS)

test-native: native
	cd $(BUILD)/native && ctest --output-on-failure -j$(JOBS)

test-asan: asan
	cd $(BUILD)/asan && ctest --output-on-failure -j$(JOBS)

# The Windows tests run under Wine in a prefix made afresh for each run, one
# at a time: the window tests share one desktop and its keyboard focus.
test-windows: windows native
	rm -rf $(BUILD)/wineprefix
	sh tests/wine/session.sh $(BUILD) sh -c 'cd $(BUILD)/win && ctest --output-on-failure'

test: test-native test-asan test-windows

demo: native windows
	sh tests/wine/session.sh $(BUILD) sh tools/demo.sh $(BUILD)
