# make run   installs what is missing, builds, and starts the game
# make test  the same set-up, then every test
# make install  the same build, then installs it under PREFIX (DESTDIR stages it)
# make package  the same build, then the Debian package in $(BUILD)/
# make bench  the same set-up, then builds and runs the benchmarks in bench/

BUILD ?= build
JOBS  ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all setup configure build run test install package bench clean

all: build

setup:
	@scripts/install-deps

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) --parallel $(JOBS)

run: build
	$(BUILD)/app/key-frenzy

test: build
	ctest --test-dir $(BUILD) --output-on-failure --parallel $(JOBS)

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

package: build
	cmake --build $(BUILD) --target package

# Not part of test: the figures are ratios measured side by side, in one run.
bench: build
	@cmake --build $(BUILD) --parallel $(JOBS) --target benchmarks
	bench/run $(BUILD)

clean:
	rm -rf $(BUILD)
