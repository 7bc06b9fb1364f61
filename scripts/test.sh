#!/usr/bin/env bash
# test.sh: installs what is needed, then builds and runs every test: the plain build, the
# address/undefined sanitizer build, the thread sanitizer run of the thread tests, and the fuzzers
# for a bounded time each.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_ROOT:-$top/build}
"$top/scripts/setup.sh"
jobs=${JOBS:-$(nproc)}
passed=0
# Runs ctest in a build folder with the given options and adds its tests to the count.
run_ctest() {
  local dir=$1; shift
  local log="$dir/ctest.log"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@") 2>&1 | tee "$log"
  local n
  n=$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -n 1)
  passed=$((passed + ${n:-0}))
}

echo "== debug build =="
"$top/scripts/build.sh" "$build/debug" -DCMAKE_BUILD_TYPE=Debug
run_ctest "$build/debug"

echo "== address and undefined-behaviour sanitizers =="
"$top/scripts/build.sh" "$build/asan" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address,undefined
# Every test, the windows and both real programs included; leaks are looked for, and only what the
# system's libraries keep on purpose is let pass.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$top/scripts/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 run_ctest "$build/asan"

echo "== thread sanitizer (thread tests) =="
"$top/scripts/build.sh" "$build/tsan" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread -DWITH_QT=OFF
TSAN_OPTIONS=halt_on_error=1 run_ctest "$build/tsan" -L threads

echo "== fuzzers =="
CC=clang CXX=clang++ "$top/scripts/build.sh" "$build/fuzz" -DCMAKE_BUILD_TYPE=Debug -DFUZZ=ON -DWITH_QT=OFF
for f in "$build"/fuzz/fuzz/fuzz_*; do
  [ -x "$f" ] || continue
  name=$(basename "$f")
  corpus="$build/fuzz/corpus/$name"; mkdir -p "$corpus"
  seeds="$top/fuzz/seeds/${name#fuzz_}"
  echo "-- $name"
  log="$build/fuzz/$name.log"
  if ! (cd "$build/fuzz" && "$f" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=0 \
        "$corpus" $( [ -d "$seeds" ] && echo "$seeds" )) >"$log" 2>&1; then
    tail -n 80 "$log"
    echo "$name found a fault (input saved in $build/fuzz)"
    exit 1
  fi
  tail -n 1 "$log"
done
echo "all test stages passed"
echo "tests: $passed passed, 0 failed"
