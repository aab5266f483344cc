# Front door: `make run`, `make test`, `make bench`, `make install`; `make test-asan`,
# `make test-tsan` and `make fuzz` for the sanitizer builds and the fuzzers;
# `make deb` for the Debian package.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# Where `make install` puts the program; DESTDIR stages it elsewhere.
PREFIX ?= /usr/local

.PHONY: deps configure build run test bench test-asan test-tsan fuzz install deb clean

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

# The whole suite built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a folder of its own; a report of either fails the test that made it.
# scripts/asan.supp excuses what the interceptors report inside libraries
# that are not ours, scripts/lsan.supp their caches that live to the exit.
ASAN_BUILD_DIR ?= build-asan
test-asan: deps
	@if [ ! -f $(ASAN_BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(ASAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVELL_SANITIZE=ON; \
	fi
	cmake --build $(ASAN_BUILD_DIR) -j $(JOBS)
	cd $(ASAN_BUILD_DIR) && QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=suppressions=$(CURDIR)/scripts/asan.supp:detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The whole suite built with ThreadSanitizer in a folder of its own; a race
# fails the test that ran into it. Qt and the other system libraries are not
# built with it, so it sees neither their locks nor the futex under Qt's
# mutexes: what their own calls of the C library touch (malloc, free,
# memcpy from inside Qt's thread pools and event queues) is left out
# (ignore_noninstrumented_modules), while every access of our code, and
# every lock it takes, is still checked. Qt starts a process the way vfork
# does, sharing the parent's memory until exec; the runtime takes that child
# for a fork of a process with threads, and would stop the parent at its
# next thread. die_after_fork=0 lets the parent run on, though from then on
# the runtime no longer watches the thread that started the process (a test
# with threads that runs the program as a process is checked up to there).
TSAN_BUILD_DIR ?= build-tsan
test-tsan: deps
	@if [ ! -f $(TSAN_BUILD_DIR)/build.ninja ]; then \
	  cmake -S . -B $(TSAN_BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVELL_SANITIZE_THREAD=ON; \
	fi
	cmake --build $(TSAN_BUILD_DIR) -j $(JOBS)
	cd $(TSAN_BUILD_DIR) && QT_QPA_PLATFORM=offscreen \
	  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:die_after_fork=0 \
	  ctest --output-on-failure -j $(JOBS)

# Each fuzzer runs FUZZ_SECONDS (default 60) from its seed corpus in
# tests/data/fuzz; a crash or a sanitizer report fails. See scripts/fuzz.sh.
FUZZ_BUILD_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/deps.sh fuzz
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) scripts/fuzz.sh $(FUZZ_BUILD_DIR)

# The program looks for its help under the prefix it was built for, so the
# prefix is set before building.
install: configure
	cmake -S . -B $(BUILD_DIR) -DCMAKE_INSTALL_PREFIX=$(PREFIX) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR)

# The Debian package, built by dpkg-buildpackage from a copy of the tree in
# $(DEB_DIR)/src, into $(DEB_DIR), with DEB_JOBS jobs; lintian checks it.
DEB_DIR ?= build/deb
DEB_JOBS ?= 2
deb:
	@scripts/deps.sh deb
	@scripts/build_deb.sh $(DEB_DIR) $(DEB_JOBS)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_BUILD_DIR) $(TSAN_BUILD_DIR) $(FUZZ_BUILD_DIR) $(DEB_DIR)
