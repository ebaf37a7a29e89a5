# Entry points. `make run` and `make test` install what is missing, build and run; the others
# are for developers.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: deps configure build run test bench asan tsan fuzz clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	bash scripts/run-main.sh $(BUILD)

# The dependency check first: it takes a second and names the file and include at fault.
test: build
	python3 scripts/check-dependencies.py
	bash scripts/run-tests.sh $(BUILD)

# The whole build too: the app road's stage benchmark runs the shell over the built data.
bench: configure
	cmake --build $(BUILD) -j $(JOBS)
	cmake --build $(BUILD) -j $(JOBS) --target benchmarks
	bash scripts/run-benchmarks.sh $(BUILD)

# Sanitizer builds, each in a folder of its own.
asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DDERUD_SANITIZE=address -DDERUD_SYSTEM_ALLOCATOR=ON -DCMAKE_BUILD_TYPE=Debug"

# ThreadSanitizer also takes every engine block from the system allocator: it follows memory
# only through its own malloc and free, so a block the engine's pools hand out again looked
# like a race with its last owner, and objects made by the engine's operator new (bound inside
# the engine library) were freed by the sanitizer's own operator delete in the executables.
# The suites that run script code are not registered there (cmake/Derud.cmake, cmake/CSharp.cmake).
tsan:
	$(MAKE) test BUILD=build-tsan CMAKE_FLAGS="-DDERUD_SANITIZE=thread -DDERUD_SYSTEM_ALLOCATOR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo"

# libFuzzer harnesses (clang, AddressSanitizer, UBSan) in their own folder, each run for
# FUZZ_SECONDS, at most FUZZ_PARALLEL at once; prints executions and findings per harness.
FUZZ_SECONDS ?= 60
FUZZ_PARALLEL ?= 3
fuzz: deps
	CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DDERUD_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	bash scripts/run-fuzz.sh build-fuzz $(FUZZ_SECONDS) $(FUZZ_PARALLEL)

clean:
	rm -rf build build-asan build-tsan build-fuzz
