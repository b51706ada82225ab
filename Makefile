# Shortcuts for working on the game. The two commands a newcomer needs are
# scripts/play and scripts/test (they need no make); `make run` and `make test`
# call them.
PRESET ?= default
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)

.PHONY: run test bench assets build deps configure asan tsan soak fuzz durability clean

deps:
	@scripts/install-deps --test

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run:
	@PRESET=$(PRESET) JOBS=$(JOBS) scripts/play $(ARGS)

test:
	@PRESET=$(PRESET) JOBS=$(JOBS) scripts/test

asan:
	@$(MAKE) test PRESET=asan

# ThreadSanitizer over the suite: the audio worker, picture loading and
# writing threads.
tsan:
	@TSAN_OPTIONS="suppressions=$(CURDIR)/tests/sanitizers/tsan.supp $(TSAN_OPTIONS)" $(MAKE) test PRESET=tsan

# The monkey for an hour of game time under AddressSanitizer and
# UndefinedBehaviorSanitizer (the suite runs a 5-minute one).
SOAK_SECONDS ?= 3600
soak:
	@$(MAKE) build PRESET=asan
	@cd build/asan && FROSTCUP_MONKEY_SECONDS=$(SOAK_SECONDS) ctest -R MonkeySoak --output-on-failure --timeout 7200 -V | grep -E "monkey|Passed|Failed|tests passed"

# The SIGKILL durability trial at length (ctest runs 60 trials).
TRIALS ?= 3000
durability: build
	@$(BUILD)/tests/kill_trial --trials $(TRIALS)

bench:
	@scripts/install-deps --test --peers
	@cmake --preset $(PRESET) -DFROSTCUP_BENCH=ON >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@scripts/run-benchmarks $(BUILD)

assets:
	@scripts/install-deps --assets
	@cmake -S . -B build/assetgen -DFROSTCUP_ASSETGEN=ON -DFROSTCUP_TESTS=OFF -DFROSTCUP_BENCH=OFF -DFROSTCUP_EXAMPLES=OFF >/dev/null
	@cmake --build build/assetgen -j $(JOBS) --target assetgen
	@build/assetgen/tools/assetgen/assetgen --out assets --preview assets-preview

FUZZ_SECONDS ?= 30
fuzz:
	@scripts/install-deps --fuzz
	@CC=clang CXX=clang++ cmake -S . -B build/fuzz -DFROSTCUP_FUZZ=ON -DFROSTCUP_TESTS=OFF -DFROSTCUP_BENCH=OFF -DFROSTCUP_EXAMPLES=OFF >/dev/null
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_targets
	@fuzz/run-all build/fuzz $(FUZZ_SECONDS)

clean:
	rm -rf build
