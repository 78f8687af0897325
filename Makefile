# The two commands that matter: `make run` builds and starts the game, `make test` builds and
# runs every test. Both install the Debian packages they need first, only when missing.
JOBS ?= $(shell nproc)
GAME_DIR := $(CURDIR)/game

.PHONY: run test deps build build-asan clean

run: deps build
	cd $(GAME_DIR) && ./tollmarsh

deps:
	./scripts/install-deps.sh

build:
	cmake -S . -B build -DTOLLMARSH_GAME_DIR=$(GAME_DIR) >/dev/null
	cmake --build build -j $(JOBS)

build-asan:
	cmake -S . -B build-asan -DTOLLMARSH_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
	cmake --build build-asan -j $(JOBS)

test: deps build build-asan
	cd build && ctest --output-on-failure -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)
	FUZZ_SECONDS=20 ./scripts/run-fuzz.sh

clean:
	rm -rf build build-asan build-fuzz
