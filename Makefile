BUILD ?= build
JOBS ?= $(shell nproc)
# Extra CMake options of a new build folder, e.g. -DTOBRI_SANITIZE=ON.
CMAKE_ARGS ?=

.PHONY: all deps build run test bench fuzz clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_ARGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/bin/tobri

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# The fuzz targets with libFuzzer (clang), in their own build folder; run one
# for longer with e.g. build-fuzz/bin/fuzz_cp1252 -max_total_time=600 NEW_DIR tests/fuzz/corpus/fuzz_cp1252
FUZZ_BUILD ?= build-fuzz
fuzz:
	@scripts/install-deps --fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ -DTOBRI_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target tobri_fuzz_all

clean:
	rm -rf $(BUILD)
