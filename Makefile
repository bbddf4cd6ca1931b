# The commands of the README: make run, make test, make build, make install, make bench,
# make soak, make fuzz, make web, make serve.
# Each installs what it needs (tools/install-deps.sh) and builds only what it uses.
BUILD := build
SAN := build/san
CLANG := build/clang
BENCH := build/bench
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
BENCH_PACKAGES := pkg-config libbenchmark-dev libsdl2-gfx-dev libsdl2-image-dev liballegro4-dev openbox
WEB := build/web
WEB_CMAKE := build/web-cmake
WEB_PACKAGES := emscripten chromium python3
# Debian's emscripten finds its acorn module in Debian's node folder, which a
# node from elsewhere does not search.
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

.PHONY: run test build install bench soak fuzz clean web web-build serve

# The demo alone: compiler, CMake and SDL2 are all it installs.
run:
	@tools/install-deps.sh run
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target tube_program
	./$(BUILD)/bin/tube

# The demo, the capture tool, the gallery and the data-file builders (and the
# tests, when GoogleTest is there).
build:
	@tools/install-deps.sh build
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer built with
# g++, the window test under Xvfb, the web page in headless Chromium; the whole
# tree compiled by clang as well (both without a warning); a short run of each
# fuzzer; and the format check. The browser test skips only when emscripten and
# Chromium cannot be installed at all.
test:
	@tools/install-deps.sh test
	@if tools/install-deps.sh run $(WEB_PACKAGES); then $(MAKE) --no-print-directory web-build; \
	else echo "make test: cannot install $(WEB_PACKAGES); the browser test will skip"; fi
	cmake -S . -B $(SAN) -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS=-Werror \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUBE_SANITIZE=ON -DTUBE_WEB_DIR=$(abspath $(WEB)) $(CMAKE_FLAGS)
	cmake --build $(SAN) -j $(JOBS)
	cd $(SAN) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(CLANG) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-Werror \
	  -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(CLANG) -j $(JOBS)
	fuzz/run.sh 20
	tools/check-format.sh

# The library for other programs: headers, static libraries, the CMake package,
# pkg-config files and the font under PREFIX.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

bench:
	@tools/install-deps.sh run $(BENCH_PACKAGES)
	cmake -S . -B $(BENCH) -DCMAKE_BUILD_TYPE=Release -DTUBE_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BENCH) -j $(JOBS) --target tube-bench
	./$(BENCH)/bin/tube-bench

# The long soak: 200,000 passes of the demo with a random key stream.
soak:
	@tools/install-deps.sh build libgtest-dev
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target test_soak
	TUBE_SOAK_PASSES=200000 ./$(BUILD)/bin/test_soak

# Each fuzzer runs FUZZ_SECONDS, one after the other.
FUZZ_SECONDS ?= 600
fuzz:
	@tools/install-deps.sh test
	fuzz/run.sh $(FUZZ_SECONDS)

# The static web page in build/web: a build of its own with emcmake.
web:
	@tools/install-deps.sh run $(WEB_PACKAGES)
	@$(MAKE) --no-print-directory web-build

web-build:
	emcmake cmake -S . -B $(WEB_CMAKE) -DCMAKE_BUILD_TYPE=MinSizeRel -DTUBE_WEB_DIR=$(abspath $(WEB))
	cmake --build $(WEB_CMAKE) -j $(JOBS) --target web

# make serve HOST=0.0.0.0 PORT=8000 serves other machines too, on a fixed port.
HOST ?= 127.0.0.1
PORT ?= 0
serve: web
	python3 tools/serve_web.py $(WEB) $(PORT) $(HOST)

clean:
	rm -rf $(BUILD)
