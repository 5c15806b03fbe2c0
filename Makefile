# Set-up, build and test in one place. Every target installs what is missing
# first (scripts/install-deps), so each works on a fresh machine.
JOBS    ?= $(shell nproc)
BUILD   ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
CTEST   = ctest --output-on-failure -j $(JOBS) --timeout 600

PREFIX  ?= /usr/local

.PHONY: all deps build test check check-asan check-tsan fuzz run play bench install clean

all: build

deps:
	@bash scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && $(CTEST)

# The same tests under the sanitizers; a finding fails the run.
check: check-asan check-tsan

check-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOUTPOST_SANITIZE=address -DOUTPOST_BENCH=OFF
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 $(CTEST)

check-tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOUTPOST_SANITIZE=thread -DOUTPOST_BENCH=OFF
	cmake --build build-tsan -j $(JOBS)
	cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 $(CTEST)

# The libFuzzer harnesses of fuzz/, in a clang build of their own
# (build-fuzz), each run for FUZZ_SECONDS; a finding fails the target.
FUZZ_SECONDS ?= 60
fuzz: deps
	FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash scripts/fuzz

# Release in a build folder of its own; each program with repetitions, pinned to one core.
BENCH_BUILD ?= build-bench
bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BENCH_BUILD) -j $(JOBS)
	bash scripts/run-benchmarks $(BENCH_BUILD)

# The program and its game data under PREFIX (bin/outpost, share/outpost-strike/assets).
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

run: build
	$(BUILD)/apps/outpost/outpost play --missions 3

# The game in a window for a person to play, on the player's own profile.
play: build
	$(BUILD)/apps/outpost/outpost window

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) build-asan build-tsan build-fuzz
