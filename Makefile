# Thin wrapper over the CMake presets. `make` builds both Windows architectures.
.PHONY: all win64 win32 native test run bench soak fuzz clean deps package

all: win64 win32

build/win64/build.ninja:
	cmake --preset win64
build/win32/build.ninja:
	cmake --preset win32

win64: build/win64/build.ninja
	cmake --build --preset win64
win32: build/win32/build.ninja
	cmake --build --preset win32

build/native/build.ninja:
	cmake --preset native
native: build/native/build.ninja
	cmake --build --preset native

deps:
	bash scripts/deps.sh

test:
	bash scripts/test.sh

run:
	bash scripts/run.sh

bench:
	bash scripts/bench.sh

# Half an hour of the viewer on a busy folder: handles, memory and answer times.
soak:
	bash scripts/soak.sh

fuzz:
	bash scripts/fuzz.sh

# The release of the 32-bit program: installer package and portable zip.
package:
	bash scripts/package.sh

clean:
	rm -rf build
