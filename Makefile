# The commands of the README: make run, make test, make build, make bench, make soak, make fuzz.
BUILD := build
SAN := build/san
BENCH := build/bench
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
BENCH_PACKAGES := libbenchmark-dev libsdl2-gfx-dev libsdl2-image-dev liballegro4-dev

.PHONY: run test build deps bench soak fuzz clean

run: build
	./$(BUILD)/bin/tube

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer, the window
# test under Xvfb, and a short run of each fuzzer when clang is there.
test: build
	cmake -S . -B $(SAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUBE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SAN) -j $(JOBS)
	cd $(SAN) && ctest --output-on-failure -j $(JOBS)
	@if command -v clang++ >/dev/null && [ -x fuzz/run.sh ]; then fuzz/run.sh 20; fi

bench:
	@tools/install-deps.sh $(BENCH_PACKAGES)
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DTUBE_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH) -j $(JOBS) --target tube-bench
	./$(BENCH)/bin/tube-bench

# The long soak: 200,000 passes of the demo with a random key stream.
soak: build
	cmake --build $(BUILD) -j $(JOBS) --target test_soak
	TUBE_SOAK_PASSES=200000 ./$(BUILD)/bin/test_soak

# Each fuzzer runs FUZZ_SECONDS, one after the other.
FUZZ_SECONDS ?= 600
fuzz:
	fuzz/run.sh $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD)
