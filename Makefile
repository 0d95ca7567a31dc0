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
# make windows  the game for 64-bit Windows, cross-built with Qt for Windows
#               (scripts/windows-qt builds it once into a cache): its
#               installer and a portable zip in $(WINDOWS_BUILD)/
# make test-windows  the same with the tests, run under Wine, and the
#                    installer played end to end under Wine
# make clean  removes $(BUILD)/, $(SANITIZE_BUILD)/ and $(WINDOWS_BUILD)/
#
# The set-up (scripts/install-deps) installs the Debian packages of the lists
# in scripts/debian-packages/ that a target needs and that are missing:
#   play   building and playing: the compiler, CMake, Qt, the fonts
#   test   the tests' tools and headers (with play)
#   bench  the benchmarks' tools and libraries (with play)
#   windows  the cross compiler, what builds Qt for Windows, Wine, NSIS
# A target sets its lists and CMake options for all it depends on.

BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
WINDOWS_BUILD ?= build-windows
JOBS  ?= $(shell nproc)
PREFIX ?= /usr/local

PACKAGE_LISTS = play
CMAKE_OPTIONS =
test test-sanitize: PACKAGE_LISTS = play test
test test-sanitize: CMAKE_OPTIONS = -DBUILD_TESTING=ON
# CPack's tools (dpkg-dev, file) are in the test list, whose tst_package
# makes the same package.
package format: PACKAGE_LISTS = play test
bench bench-build: PACKAGE_LISTS = play bench
bench bench-build: CMAKE_OPTIONS = -DKEYFRENZY_BENCHMARKS=ON
# The Windows tests' own harness, the end-to-end test under Wine, is a Linux
# program on the X session of the tests (tests/xsession): the list test too.
windows: PACKAGE_LISTS = play windows
test-windows: PACKAGE_LISTS = play test windows
test-windows: WINDOWS_OPTIONS = -DBUILD_TESTING=ON

.PHONY: all setup configure build run test test-sanitize install package bench bench-build format windows test-windows windows-build clean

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
# make bench exits as bench/run does: 0 when every target is met, 1 when one
# is missed, 2 when the benchmarks could not be built or run. make itself
# reports any failed recipe as 2, except in question mode (-q), where it
# passes a status of 1 on as its own; so make bench alone runs in that mode,
# with its one recipe marked '+' (run even so), and builds in a make of its
# own, outside it.
ifeq ($(MAKECMDGOALS),bench)
MAKEFLAGS += -q
endif
bench:
	+@env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL $(MAKE) --no-print-directory bench-build \
	    BUILD=$(BUILD) JOBS=$(JOBS) || exit 2; \
	bench/run $(BUILD)

bench-build: build
	@cmake --build $(BUILD) --parallel $(JOBS) --target benchmarks

windows: windows-build

# The end-to-end test runs on the host, built in a tree of its own there.
test-windows: windows-build
	ctest --test-dir $(WINDOWS_BUILD) --output-on-failure --parallel $(JOBS)
	@cmake -S . -B $(WINDOWS_BUILD)/host -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
	    -DKEYFRENZY_WINDOWS_BUILD=$(abspath $(WINDOWS_BUILD)) >/dev/null
	@cmake --build $(WINDOWS_BUILD)/host --parallel $(JOBS) --target tst_wine
	ctest --test-dir $(WINDOWS_BUILD)/host --output-on-failure --label-regex wine

# Configured with Qt's own toolchain file, which loads cmake/windows-toolchain.cmake.
windows-build: setup
	@qt=$$(scripts/windows-qt) && \
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=$$qt/lib/cmake/Qt6/qt.toolchain.cmake \
	    -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WINDOWS_OPTIONS) >/dev/null
	@cmake --build $(WINDOWS_BUILD) --parallel $(JOBS)
	@cmake --build $(WINDOWS_BUILD) --target windows-package

format: setup
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD) $(WINDOWS_BUILD)
