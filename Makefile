# Convenience front end over CMake.
#   make run     build the engine (Release) and start it; needs only cmake, a C++ compiler
#                and make (the tests and benchmarks are built too where their libraries are)
#   make check   build everything in Debug (board invariants checked) and run all tests;
#                needs GoogleTest, and node with npm for the PGN tests
#   make package build the Debian package (Release, installed under /usr) with CPack
# Options: WERROR=ON, SANITIZE=address,undefined, BUILD_DIR=..., JOBS=...

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= OFF
SANITIZE ?=
BUILD_DIR ?= build
CHECK_DIR ?= $(BUILD_DIR)-check
PACKAGE_DIR ?= $(BUILD_DIR)-package

.PHONY: all build run check bench package clean

all: build

build:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DQUORVANE_WERROR=$(WERROR)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvane

run: build
	$(BUILD_DIR)/quorvane

check: tests/js/node_modules/chess.js bench/referee/node_modules/chess.js
	cmake -S . -B $(CHECK_DIR) -DCMAKE_BUILD_TYPE=Debug -DQUORVANE_WERROR=$(WERROR) \
	      -DQUORVANE_SANITIZE=$(SANITIZE) -DQUORVANE_REQUIRE_TESTS=ON
	cmake --build $(CHECK_DIR) -j $(JOBS)
	cd $(CHECK_DIR) && ctest --output-on-failure -j $(JOBS)

# The PGN tests' independent reader, at the version the lock file pins (needs node and npm).
tests/js/node_modules/chess.js:
	npm ci --prefix tests/js --no-audit --no-fund

# The match referee's rules library (bench/match), pinned by its own lock file.
bench/referee/node_modules/chess.js:
	npm ci --prefix bench/referee --no-audit --no-fund

bench:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD_DIR) -j $(JOBS) --target quorvane_bench
	$(BUILD_DIR)/bench/quorvane_bench

# A build of its own: the package's program looks for its book under /usr, and is hardened as
# Debian builds programs.
package:
	cmake -S . -B $(PACKAGE_DIR) -DCMAKE_BUILD_TYPE=Release -DQUORVANE_WERROR=$(WERROR) \
	      -DCMAKE_INSTALL_PREFIX=/usr -DQUORVANE_GAMES_LAYOUT=ON -DQUORVANE_HARDENING=ON \
	      -DQUORVANE_TESTS=OFF -DQUORVANE_BENCH=OFF
	cmake --build $(PACKAGE_DIR) -j $(JOBS)
	cd $(PACKAGE_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR) $(CHECK_DIR) $(PACKAGE_DIR)
