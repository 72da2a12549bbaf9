# The two commands a new user needs: `make run` and `make test`.
BUILD := build
JOBS := $(shell nproc)

.PHONY: setup build run test bench clean windows-test

setup:
	./scripts/setup

build: setup
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/tavrin-rss

test: build
	./scripts/run-tests $(BUILD)

bench: build
	./scripts/run-benchmarks $(BUILD)

# Cross-builds the pieces of the host that have a Windows form and runs
# their tests under wine (docs/windows.md).
WINDOWS_BUILD := build-windows
windows-test: setup
	./scripts/run-windows-tests $(WINDOWS_BUILD)

clean:
	rm -rf $(BUILD) $(WINDOWS_BUILD)
