# make run   installs what is missing, builds, and starts the game
# make test  the same set-up, then every test

BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all setup configure build run test clean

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

clean:
	rm -rf $(BUILD)
