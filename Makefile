# The two commands that matter: `make run` builds and starts the game, `make test` builds and
# runs every test. Both install the Debian packages they need first, only when missing.
JOBS ?= $(shell nproc)
GAME_DIR := $(CURDIR)/game

.PHONY: run test deps build build-asan bench soak clean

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

# The first run exports the dummy video driver the unit tests ask for, as a developer or a CI
# script may: the end-to-end tests must still open their windows on the virtual display.
# --timeout is the limit of any test that does not set its own: none may hang.
test: deps build build-asan
	cd build && SDL_VIDEODRIVER=dummy ctest --output-on-failure --timeout 300 -j $(JOBS)
	cd build-asan && ctest --output-on-failure --timeout 300 -j $(JOBS)
	SOAK_SHORT=1 ./scripts/soak.sh
	FUZZ_SECONDS=20 ./scripts/run-fuzz.sh

# Instruction counts and peak heap as one table (valgrind); never part of make test.
bench: deps build
	./scripts/bench.sh

# AI-against-AI matches in the sanitizer build for SOAK_MINUTES (default 30).
soak: deps build build-asan
	./scripts/soak.sh

clean:
	rm -rf build build-asan build-fuzz
