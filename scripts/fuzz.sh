#!/usr/bin/env bash
# `make fuzz`: builds the libFuzzer targets of tests/fuzz with clang (address
# and undefined-behaviour sanitizers on) in their own build folder, then runs
# each for FUZZ_SECONDS seconds from its seed corpus in tests/data/fuzz/<target>.
# What a fuzzer finds is kept in <build>/corpus/<target> for the next run; a
# crash, a failed check or a sanitizer report fails the run and leaves the input
# in <build>/artifacts. Copy such an input into tests/data/fuzz/<target>, where
# `make test` runs it from then on. A target may pass flags of its own to
# libFuzzer in tests/fuzz/<target>.options (one line, e.g. a larger -max_len).
set -euo pipefail

build=${1:-build-fuzz}
seconds=${FUZZ_SECONDS:-60}
cd "$(dirname "$0")/.."

if [ ! -f "$build/build.ninja" ]; then
  CC=clang-14 CXX=clang++-14 cmake -S . -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVELL_FUZZ=ON
fi
cmake --build "$build" --target zorvell-fuzzers -j "${JOBS:-2}"

mkdir -p "$build/artifacts" "$build/logs"
failed=()
for fuzzer in "$build"/tests/fuzz/fuzz-*; do
  [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue   # not the build's own folders
  target=${fuzzer##*/fuzz-}
  mkdir -p "$build/corpus/$target"
  options=()
  if [ -f "tests/fuzz/$target.options" ]; then
    read -r -a options < "tests/fuzz/$target.options"
  fi
  echo "== $target: $seconds s ${options[*]:-}"
  if "$fuzzer" -max_total_time="$seconds" -print_final_stats=1 "${options[@]}" \
      -artifact_prefix="$build/artifacts/$target-" \
      "$build/corpus/$target" "tests/data/fuzz/$target" >"$build/logs/$target.log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$build/logs/$target.log" || true
  else
    tail -n 40 "$build/logs/$target.log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failed: ${failed[*]} (inputs in $build/artifacts)" >&2
  exit 1
fi
