# The two commands a newcomer needs: `make run` plays the game, `make test`
# builds and passes the tests. Both install missing Debian packages first.
PRESET ?= default
BUILD  := build/$(PRESET)
JOBS   ?= $(shell nproc)

.PHONY: run test bench assets build deps configure asan fuzz durability clean

deps:
	@scripts/install-deps

configure: deps
	@cmake --preset $(PRESET) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run-game $(BUILD) $(ARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 600

asan:
	@$(MAKE) test PRESET=asan

# The SIGKILL durability trial at length (ctest runs 60 trials).
TRIALS ?= 3000
durability: build
	@$(BUILD)/tests/kill_trial --trials $(TRIALS)

bench: build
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
