# The two commands a new user needs: `make run` and `make test`; `make package`
# builds the Debian package build/tavrin-rss_<version>_amd64.deb.
BUILD := build
JOBS := $(shell nproc)

.PHONY: setup build run test package bench fuzz windows-test clean

setup:
	./scripts/setup

build: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tavrin-rss

test: build
	./scripts/run-tests $(BUILD)

package: build
	cmake --build $(BUILD) --target package

bench: build
	./scripts/run-benchmarks $(BUILD)

# libFuzzer targets (clang-19); FUZZ_SECONDS per target.
FUZZ_SECONDS := 20
fuzz: setup
	./scripts/fuzz $(FUZZ_SECONDS)

# Cross-builds the pieces of the host that have a Windows form and runs
# their tests under wine (docs/windows.md).
WINDOWS_BUILD := build-windows
windows-test: setup
	./scripts/run-windows-tests $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)
