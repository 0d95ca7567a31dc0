# make run   installs what is missing to build and play, builds, and starts the game
# make test  the same, with what the tests need, then every test
# make test-sanitize  every test but the end-to-end ones again, built with ASan,
#                     UBSan and the library's assertions in $(SANITIZE_BUILD)/
# make install  the same build as run, then installs it under PREFIX
#               (DESTDIR stages it)
# make package  the same build, then the Debian package in $(BUILD)/
# make bench  the same build, with what the benchmarks need, then builds and
#             runs the benchmarks in bench/
# make format  lays the C++ code out as .clang-format says, which the test
#              `format` checks
# make clean  removes $(BUILD)/ and $(SANITIZE_BUILD)/
#
# The set-up (scripts/install-deps) installs the Debian packages of the lists
# in scripts/debian-packages/ that a target needs and that are missing:
#   play   building and playing: the compiler, CMake, Qt, the fonts
#   test   the tests' tools and headers (with play)
#   bench  the benchmarks' tools and libraries (with play)
# A target sets its lists and CMake options for all it depends on.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS  ?= $(shell nproc)
PREFIX ?= /usr/local

PACKAGE_LISTS = play
CMAKE_OPTIONS =
test test-sanitize: PACKAGE_LISTS = play test
test test-sanitize: CMAKE_OPTIONS = -DBUILD_TESTING=ON
# CPack's tools (dpkg-dev, file) are in the test list, whose tst_package
# makes the same package.
package format: PACKAGE_LISTS = play test
bench: PACKAGE_LISTS = play bench
bench: CMAKE_OPTIONS = -DKEYFRENZY_BENCHMARKS=ON

.PHONY: all setup configure build run test test-sanitize install package bench format clean

all: build

setup:
	@scripts/install-deps $(PACKAGE_LISTS)

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_OPTIONS) >/dev/null

build: configure
	@cmake --build $(BUILD) --parallel $(JOBS)

run: build
	$(BUILD)/app/key-frenzy

test: build
	ctest --test-dir $(BUILD) --output-on-failure --parallel $(JOBS)

# LeakSanitizer may leave out only allocations of Qt or fontconfig, each
# explained in tests/lsan.supp (one, for Qt 6.5 and later); UBSan stops at its
# first finding.
test-sanitize: setup
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEYFRENZY_SANITIZE=ON $(CMAKE_OPTIONS) >/dev/null
	@cmake --build $(SANITIZE_BUILD) --parallel $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	ctest --test-dir $(SANITIZE_BUILD) --output-on-failure --parallel $(JOBS) --label-exclude e2e

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cmake --build $(BUILD) --target package

# Not part of test: the figures are ratios measured side by side, in one run.
bench: build
	@cmake --build $(BUILD) --parallel $(JOBS) --target benchmarks
	bench/run $(BUILD)

format: setup
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
