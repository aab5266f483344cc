# Front door: `make run`, `make test`, `make bench`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench clean

deps:
	@scripts/deps.sh

configure: deps
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; \
	fi

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run.sh $(BUILD_DIR)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# Each benchmark runs BENCH_REPETITIONS times: the tables show mean, median
# and spread, and build/bench/<binary>.json holds every run. Then the scripted
# start-up runs under /usr/bin/time for its time and resident memory.
BENCH_REPETITIONS ?= 5

bench: build
	@set -e; for b in $$(cat $(BUILD_DIR)/bench/benchmarks.txt); do \
	  "$$b" --benchmark_repetitions=$(BENCH_REPETITIONS) --benchmark_display_aggregates_only=true \
	    --benchmark_out="$(BUILD_DIR)/bench/$$(basename $$b).json" --benchmark_out_format=json; \
	done
	@/usr/bin/time -v -o $(BUILD_DIR)/bench/zorvell-startup-probe.time $(BUILD_DIR)/bench/zorvell-startup-probe
	@grep -E "Elapsed \(wall clock\)|Maximum resident set size" $(BUILD_DIR)/bench/zorvell-startup-probe.time

clean:
	rm -rf $(BUILD_DIR)
