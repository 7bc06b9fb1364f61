#!/usr/bin/env bash
# test.sh: checks the includes against the layers, installs what is needed, then builds and runs
# every test: the plain build, the build without the class library, the address/undefined sanitizer
# build, the thread sanitizer run of the thread tests, and the fuzzers, each for its run count or
# its share of a bounded time. Every build treats a warning as an error. It closes with one count
# per stage.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_ROOT:-$top/build}
echo "== includes =="
"$top/scripts/check-layers.sh"
"$top/scripts/setup.sh"
jobs=${JOBS:-$(nproc)}
werror=-DCMAKE_COMPILE_WARNING_AS_ERROR=ON
declare -A passed
# Runs ctest in a build folder with the given options and keeps its count under the folder's name.
run_ctest() {
  local dir=$1; shift
  local log="$dir/ctest.log"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" "$@") 2>&1 | tee "$log"
  local n
  n=$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$log" | tail -n 1)
  passed[$(basename "$dir")]=${n:-0}
}

echo "== debug build =="
"$top/scripts/build.sh" "$build/debug" -DCMAKE_BUILD_TYPE=Debug $werror
run_ctest "$build/debug"

echo "== without the class library =="
# The system calls, the simulators and their tests build and pass on their own.
"$top/scripts/build.sh" "$build/novcl" -DCMAKE_BUILD_TYPE=Debug -DWITH_VCL=OFF $werror
run_ctest "$build/novcl"

echo "== address and undefined-behaviour sanitizers =="
"$top/scripts/build.sh" "$build/asan" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=address,undefined $werror
# Every test, the windows and both real programs included; leaks are looked for, and only what the
# system's libraries keep on purpose is let pass.
ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$top/scripts/lsan.supp":print_suppressions=0 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 run_ctest "$build/asan"

echo "== thread sanitizer (thread tests) =="
"$top/scripts/build.sh" "$build/tsan" -DCMAKE_BUILD_TYPE=Debug -DSANITIZE=thread -DWITH_QT=OFF $werror
TSAN_OPTIONS=halt_on_error=1 run_ctest "$build/tsan" -L threads

echo "== fuzzers =="
# Optimised, with the sanitizers. A crash, a leak or an input slower than fuzz_input_seconds fails
# the stage; how fast the machine is does not: each target runs its count of inputs or until its
# share of the stage's time is up, and its floor (a guard against a target that runs nothing) lies
# far below what a busy two-core machine reaches in that share.
CC=clang CXX=clang++ "$top/scripts/build.sh" "$build/fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFUZZ=ON -DWITH_QT=OFF $werror
# fuzz/<target>.options may set runs, seconds and min_runs ("key=value" lines) and add libFuzzer
# flags ("-flag=value" lines).
fuzz_default_runs=1000000
fuzz_default_seconds=240
fuzz_default_floor=10000
fuzz_input_seconds=60
fuzz_budget=${FUZZ_BUDGET:-540}
fuzz_out="$build/fuzz/runs"
rm -rf "$fuzz_out"; mkdir -p "$fuzz_out"
# A small quarantine keeps the sanitizer's memory warm: use after free within one input is still found.
export ASAN_OPTIONS=quarantine_size_mb=16 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
# The value of key in a target's options file, or the default.
fuzz_option() {
  local options="$top/fuzz/$1.options"
  [ -f "$options" ] && sed -n "s/^$2=//p" "$options" | tail -n 1 | grep . || echo "$3"
}
fuzz_targets=()
for f in "$build"/fuzz/fuzz/fuzz_*; do [ -x "$f" ] && fuzz_targets+=("$f"); done
# The targets run $jobs at a time; each gets an equal share of the budget, so the stage ends
# within it on any number of cores.
fuzz_rounds=$(( (${#fuzz_targets[@]} + jobs - 1) / jobs ))
fuzz_share=$(( fuzz_budget / (fuzz_rounds > 0 ? fuzz_rounds : 1) ))
run_fuzzer() {
  local f=$1 name; name=$(basename "$f")
  local runs seconds min_runs flags=()
  runs=$(fuzz_option "$name" runs $fuzz_default_runs)
  seconds=$(fuzz_option "$name" seconds $fuzz_default_seconds)
  min_runs=$(fuzz_option "$name" min_runs $fuzz_default_floor)
  [ -f "$top/fuzz/$name.options" ] && mapfile -t flags < <(grep '^-' "$top/fuzz/$name.options")
  [ "$seconds" -le "$fuzz_share" ] || seconds=$fuzz_share
  local corpus="$build/fuzz/corpus/$name" seeds="$top/fuzz/seeds/${name#fuzz_}"
  mkdir -p "$corpus"
  local started=$SECONDS rc=0
  (cd "$build/fuzz" && "$f" -runs="$runs" -max_total_time="$seconds" -timeout="$fuzz_input_seconds" \
     -print_final_stats=1 -artifact_prefix="$build/fuzz/" "${flags[@]}" "$corpus" $([ -d "$seeds" ] && echo "$seeds")) \
     >"$fuzz_out/$name.log" 2>&1 || rc=$?
  local executed
  executed=$(sed -n 's/^stat::number_of_executed_units: *\([0-9]*\)$/\1/p' "$fuzz_out/$name.log" | tail -n 1)
  echo "$name ${executed:-0} $runs $min_runs $seconds $((SECONDS - started)) $rc" >"$fuzz_out/$name.result"
}
fuzz_start=$SECONDS
for f in "${fuzz_targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_fuzzer "$f" &
done
wait
fuzz_failed=0
fuzz_passed=0
for result in "$fuzz_out"/*.result; do
  [ -f "$result" ] || continue
  read -r name executed runs min_runs seconds took rc <"$result"
  echo "$name: $executed of $runs executions in ${took} s (at most $seconds s, at least $min_runs executions)"
  if [ "$rc" -ne 0 ]; then
    tail -n 80 "$fuzz_out/$name.log"
    echo "$name found a fault (input saved in $build/fuzz)"
    fuzz_failed=$((fuzz_failed + 1))
  elif [ "$executed" -lt "$min_runs" ]; then
    tail -n 40 "$fuzz_out/$name.log"
    echo "$name ran fewer than $min_runs inputs: it does not run"
    fuzz_failed=$((fuzz_failed + 1))
  else
    fuzz_passed=$((fuzz_passed + 1))
  fi
done
echo "fuzz stage: $((SECONDS - fuzz_start)) s"
if [ "$fuzz_failed" -ne 0 ]; then
  echo "fuzz: $fuzz_passed passed, $fuzz_failed failed"
  exit 1
fi
echo "all test stages passed"
echo "debug: ${passed[debug]} passed, 0 failed"
echo "novcl: ${passed[novcl]} passed, 0 failed"
echo "asan_ubsan: ${passed[asan]} passed, 0 failed"
echo "tsan: ${passed[tsan]} passed, 0 failed"
echo "fuzz: $fuzz_passed passed, 0 failed"
