# The commands of the README: make run, make test, make build, make bench, make soak.
BUILD := build
SAN := build/san
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: run test build deps bench soak fuzz clean

run: build
	./$(BUILD)/bin/tube

deps:
	@tools/install-deps.sh

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Every test, under AddressSanitizer and UndefinedBehaviorSanitizer; the window
# test drives the release build's demo under Xvfb.
test: build
	cmake -S . -B $(SAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUBE_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build $(SAN) -j $(JOBS)
	cd $(SAN) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
