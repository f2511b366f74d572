# Two commands do everything on a fresh Debian machine:
#   make run    installs what is missing, builds, and runs the game on the sample disc: in a
#               window when there is a display, else 50 seconds headless into build/run/
#   make test   installs what is missing, checks the format, builds with ASan+UBSan, and runs every test
# and one more measures:
#   make bench  builds the release configuration and runs every benchmark
# make test runs every test program once, whole, with its tests shuffled; it
# prints the shuffle's seed, and make test SEED=N runs that order again. A
# failure names its case and the command that repeats it alone.
# make test ends with make fuzz: every libFuzzer target runs for a bounded
# time, FUZZ_JOBS of them at once (built with clang, skipped when clang++ is
# missing). The runs share FUZZ_BUDGET seconds of wall time on FUZZ_JOBS
# cores: each target runs FUZZ_TIME seconds, the HLZ target HLZ_FUZZ_TIME
# (three times as long), so more cores fuzz each target longer.
# make check builds with ASan+UBSan and runs the tests alone: no format check,
# no fuzzing. make format-check runs clang-format --dry-run over every tracked
# source (skipped with a line where clang-format is missing).

FRAMES ?= 3000
CLANGXX := $(shell command -v clang++ 2>/dev/null)
CLANG_FORMAT ?= $(shell command -v clang-format 2>/dev/null)
FUZZERS := hlz fhm hitmap iso module script options picture devhost sndbank adpcm packs area scene profile vx vpa mirror movie effdata
JOBS ?= $(shell nproc)
FUZZ_JOBS ?= $(JOBS)
FUZZ_BUDGET ?= 120
# The HLZ target counts three times; at least 5 seconds each.
FUZZ_TIME ?= $(shell t=$$(( $(FUZZ_BUDGET) * $(FUZZ_JOBS) / ($(words $(FUZZERS)) + 2) )); echo $$(( t < 5 ? 5 : t )))
HLZ_FUZZ_TIME ?= $(shell echo $$(( 3 * $(FUZZ_TIME) )))
ifeq ($(origin SEED),undefined)
SEED := $(shell echo $$(( $$(od -An -N4 -tu4 /dev/urandom) % 99999 + 1 )))
endif
PACKAGES := cmake ninja-build g++ clang pkg-config libgtest-dev libgmock-dev libbenchmark-dev libsndfile1-dev \
            libsdl2-dev libpng-dev zlib1g-dev

.PHONY: deps run test check format-check fuzz bench build-release build-asan clean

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

# The game from its boot: logo, title menu, then play. Without a display,
# FRAMES fields headless in which pad 1 plays stage 1 from the title menu to
# the board run (tests/data/play-stage1.input); the sound, one field a
# second and their contact sheet go to build/run/.
run: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target pirwen2 contactsheet
	tools/run.sh ./build/release/pirwen2 ./build/release/contactsheet build/run $(FRAMES) tests/data/play-stage1.input

test: build-asan
	@$(MAKE) --no-print-directory format-check
	@echo "== shuffled test programs: seed $(SEED) (make test SEED=$(SEED) repeats the order)"
	GTEST_RANDOM_SEED=$(SEED) ctest --preset asan -j $(JOBS)
	@$(MAKE) --no-print-directory fuzz

check: build-asan
	ctest --preset asan -j $(JOBS)

format-check:
ifeq ($(CLANG_FORMAT),)
	@echo "clang-format not found: format check skipped"
else
	@git ls-files -z '*.cpp' '*.h' | xargs -0 -r $(CLANG_FORMAT) --dry-run -Werror
	@echo "== format check: $$(git ls-files '*.cpp' '*.h' | wc -l) tracked sources as clang-format writes them"
endif

fuzz:
ifeq ($(CLANGXX),)
	@echo "clang++ not found: fuzz targets skipped"
else
	cmake -S fuzz -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=$(CLANGXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build build/fuzz -j $(JOBS)
	build/fuzz/fuzz_seeds build/fuzz/corpus
	build/fuzz/fuzz_hitmap_seeds build/fuzz/corpus/hitmap
	@echo "== fuzzing $(words $(FUZZERS)) targets, $(FUZZ_JOBS) at a time: $(FUZZ_TIME) s each, fuzz_hlz $(HLZ_FUZZ_TIME) s"
	@$(MAKE) --no-print-directory -j $(FUZZ_JOBS) FUZZ_TIME=$(FUZZ_TIME) HLZ_FUZZ_TIME=$(HLZ_FUZZ_TIME) \
	  $(addprefix fuzz-run-,$(FUZZERS))
endif

fuzz-run-%:
	@t=$(if $(filter hlz,$*),$(HLZ_FUZZ_TIME),$(FUZZ_TIME)); \
	if ASAN_OPTIONS=max_malloc_fill_size=0:quarantine_size_mb=16 build/fuzz/fuzz_$* -max_total_time=$$t -timeout=10 \
	     -close_fd_mask=1 -print_final_stats=1 -artifact_prefix=build/fuzz/$*- build/fuzz/corpus/$* \
	     >build/fuzz/$*.log 2>&1; then \
	  echo "== fuzz_$*: $$(sed -n 's/^stat::number_of_executed_units: *//p' build/fuzz/$*.log) inputs in $$t s"; \
	else tail -40 build/fuzz/$*.log; echo "fuzz_$* failed: see build/fuzz/"; exit 1; fi

bench: build-release
	@for b in build/release/bench_*; do [ -x "$$b" ] && { echo "== $$b"; "$$b"; } ; done; true

clean:
	rm -rf build
