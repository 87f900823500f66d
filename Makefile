# Thin wrapper over the CMake presets. `make` builds both Windows architectures.
.PHONY: all win64 win32 test run bench clean deps

all: win64 win32

build/win64/build.ninja:
	cmake --preset win64
build/win32/build.ninja:
	cmake --preset win32

win64: build/win64/build.ninja
	cmake --build --preset win64
win32: build/win32/build.ninja
	cmake --build --preset win32

deps:
	bash scripts/deps.sh

test:
	bash scripts/test.sh

run:
	bash scripts/run.sh

bench:
	bash scripts/bench.sh

clean:
	rm -rf build
