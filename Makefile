# Two commands do everything on a fresh Debian machine:
#   make run    installs what is missing, builds, and runs the game headless on the sample disc
#   make test   installs what is missing, builds with ASan+UBSan, and runs every test
# and one more measures:
#   make bench  builds the release configuration and runs every benchmark

FRAMES ?= 600
JOBS ?= $(shell nproc)
PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsndfile1-dev \
            libsdl2-dev libpng-dev zlib1g-dev

.PHONY: deps run test bench build-release build-asan clean

deps:
	@missing=$$(for p in $(PACKAGES); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  SUDO=$$( [ "$$(id -u)" = 0 ] || echo sudo ); \
	  $$SUDO apt-get update -q && DEBIAN_FRONTEND=noninteractive $$SUDO apt-get install -y -q $$missing; \
	fi

build-release: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

build-asan: deps
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)

run: build-release
	./build/release/pirwen2 --frames $(FRAMES)

test: build-asan
	ctest --preset asan -j $(JOBS)

bench: build-release
	@for b in build/release/bench_*; do [ -x "$$b" ] && { echo "== $$b"; "$$b"; } ; done; true

clean:
	rm -rf build
