# The commands of the README: make run, make test, make build, make install, make bench,
# make soak, make fuzz, make web, make serve, make install-web, make deb, make web-zip,
# make windows, make windows-sdk.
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
WEB_PACKAGES := emscripten chromium python3 terser
WINDOWS := build/windows
WINDOWS_CMAKE := build/windows-cmake
# The cross compiler, dpkg-dev for apt-get source (tools/windows-deps.sh),
# python3 for the programs' icon and zip for the zips.
WINDOWS_PACKAGES := g++-mingw-w64-x86-64-posix dpkg-dev python3 zip
WINE_PACKAGES := wine wine64
# The makes below this one, cmake --build's and this file's own, keep quiet
# about the folders they enter and leave.
MAKEFLAGS += --no-print-directory
# Debian's emscripten finds its acorn module in Debian's node folder, which a
# node from elsewhere does not search.
export NODE_PATH := /usr/share/nodejs$(if $(NODE_PATH),:$(NODE_PATH))

.PHONY: run test build install install-web bench soak fuzz clean web web-build serve windows windows-build \
  windows-sdk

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
# fuzzer; and the format check. The browser tests (the page, and pages built
# against the browser's package) skip only when emscripten and Chromium cannot
# be installed at all, the wine test (the win64 build) only when
# MinGW-w64 and wine cannot.
test:
	@tools/install-deps.sh test
	@if tools/install-deps.sh run $(WEB_PACKAGES) zip unzip; then $(MAKE) web-build web-zip-build; \
	else echo "make test: cannot install $(WEB_PACKAGES) zip unzip; the browser and web zip tests will skip"; fi
	@if tools/install-deps.sh deb lintian; then $(MAKE) deb-build; \
	else echo "make test: cannot install the packaging tools; the package test will skip"; fi
	@if tools/install-deps.sh run $(WINDOWS_PACKAGES) $(WINE_PACKAGES); then \
	  $(MAKE) windows-build; \
	else echo "make test: cannot install $(WINDOWS_PACKAGES) $(WINE_PACKAGES); the wine test will skip"; fi
	cmake -S . -B $(SAN) -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++ -DCMAKE_CXX_FLAGS=-Werror \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTUBE_SANITIZE=ON -DTUBE_WEB_DIR=$(abspath $(WEB)) \
	  -DTUBE_WEB_CMAKE_DIR=$(abspath $(WEB_CMAKE)) -DTUBE_WINDOWS_DIR=$(abspath $(WINDOWS)) \
	  $(CMAKE_FLAGS)
	cmake --build $(SAN) -j $(JOBS)
	cd $(SAN) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(CLANG) -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS=-Werror \
	  -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(CLANG) -j $(JOBS)
	fuzz/run.sh 20
	tools/check-format.sh

# The library for other programs: headers, static libraries, the CMake package,
# pkg-config files and the font under PREFIX; and pkg-config, to read its files.
install: build
	@tools/install-deps.sh run pkg-config
	cmake --install $(BUILD) --prefix $(PREFIX)

# The library for programs built as web pages: the same package built with
# emscripten (in the web page's build), with tube_add_page and the page's
# files, under PREFIX.
install-web:
	@tools/install-deps.sh run emscripten
	emcmake cmake -S . -B $(WEB_CMAKE) -DCMAKE_BUILD_TYPE=MinSizeRel -DTUBE_WEB_DIR=$(abspath $(WEB))
	cmake --build $(WEB_CMAKE) -j $(JOBS) --target web_package
	cmake --install $(WEB_CMAKE) --prefix $(PREFIX)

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
	TUBE_SOAK_PASSES=200000 ./$(BUILD)/tests/test_soak

# Each fuzzer runs FUZZ_SECONDS, one after the other.
FUZZ_SECONDS ?= 600
fuzz:
	@tools/install-deps.sh test
	fuzz/run.sh $(FUZZ_SECONDS)

# The static web page in build/web, with the examples' pages in build/web/examples:
# a build of its own with emcmake.
web:
	@tools/install-deps.sh run $(WEB_PACKAGES)
	@$(MAKE) web-build

web-build:
	emcmake cmake -S . -B $(WEB_CMAKE) -DCMAKE_BUILD_TYPE=MinSizeRel -DTUBE_WEB_DIR=$(abspath $(WEB))
	cmake --build $(WEB_CMAKE) -j $(JOBS) --target web

# make serve HOST=0.0.0.0 PORT=8000 serves other machines too, on a fixed port.
HOST ?= 127.0.0.1
PORT ?= 0
serve: web
	python3 tools/serve_web.py $(WEB) $(PORT) $(HOST)

# The win64 programs in $(WINDOWS)/tube-VERSION-win64.zip, and beside them the
# kit for building programs of one's own, tube-VERSION-win64-sdk.zip:
# cross-compiled by MinGW-w64 on SDL2, libpng, zlib and giflib built once from
# Debian's sources (tools/windows-deps.sh keeps them outside the clone).
windows:
	@tools/install-deps.sh run $(WINDOWS_PACKAGES)
	@$(MAKE) windows-build

windows-sdk: windows

windows-build:
	tools/windows-build.sh $(WINDOWS) $(WINDOWS_CMAKE) $(JOBS)

clean:
	rm -rf $(BUILD)

# The release files, named by the version in CMakeLists.txt.
.PHONY: deb deb-build web-zip web-zip-build
DEB_CMAKE := build/deb
# Hardened as Debian builds its own packages.
DEB_FLAGS := -DCMAKE_CXX_FLAGS="-D_FORTIFY_SOURCE=2 -fstack-protector-strong" \
  -DCMAKE_EXE_LINKER_FLAGS="-Wl,-z,relro,-z,now"

# build/tube_VERSION_ARCH.deb (the programs, their manual pages, the desktop
# entry, the data) and build/libtube-dev_VERSION_ARCH.deb (the library's
# development files, its guide and the examples' sources), from a release
# build of its own in build/deb with prefix /usr (tools/make-deb.sh).
deb:
	@tools/install-deps.sh deb
	@$(MAKE) deb-build

deb-build:
	cmake -S . -B $(DEB_CMAKE) -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr $(DEB_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(DEB_CMAKE) -j $(JOBS) --target deb

# build/tube-VERSION-web.zip: build/web with a README.txt and the licences.
web-zip: web
	@tools/install-deps.sh run zip
	@$(MAKE) web-zip-build

web-zip-build:
	cmake --build $(WEB_CMAKE) --target web-zip
