#!/usr/bin/env bash
# startup.sh [RUNS]: start-up of relset47x against an empty Qt window started the same way (release
# build, fresh virtual display), medians of RUNS starts each (default 7), started in turn: the time
# until the main window is mapped and until the screen has settled after its first paint, the CPU time
# the program took for that, and the resident memory a second after the window was mapped; the ratios
# against the empty window (targets: start-up within 1.25, memory within 1.3), and the same window
# with one line of text for what any text costs. Then the parts of the
# start-up, timed inside a copy of the program entry (bench_startup).
#   COMPARE=DIR bench/startup.sh: also another build's DIR/relset47x (and DIR/bench_startup, when there),
#   started in turn with this one's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build=${BUILD_ROOT:-$top/build}/release
"$top/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
bin=$build/bin
for exe in window_probe empty_qt_window relset47x bench_startup; do
  [ -x "$bin/$exe" ] || { echo "missing $bin/$exe" >&2; exit 2; }
done
# one_label: the empty window with one line of text, the least any window with text costs.
progs=(empty one_label relset47x)
declare -A exe=([empty]=$bin/empty_qt_window [one_label]=$bin/empty_qt_window [relset47x]=$bin/relset47x)
declare -A args=([one_label]=--label)
main_title="Программа задания режимов работы прибора Quelvar-471(472)"
declare -A title=([empty]="Empty Qt window" [one_label]="Empty Qt window" [relset47x]=$main_title)
if [ -n "${COMPARE:-}" ]; then
  [ -x "$COMPARE/relset47x" ] || { echo "missing $COMPARE/relset47x" >&2; exit 2; }
  progs+=(compared)
  exe[compared]=$COMPARE/relset47x
  title[compared]=$main_title
fi

work=$(mktemp -d)
. "$top/bench/session.sh"
trap session_end EXIT
session_start
export DBUS_SESSION_BUS_ADDRESS=$plain_bus

data=$work/data
for p in "${progs[@]}"; do "$bin/window_probe" "${title[$p]}" -- "${exe[$p]}" ${args[$p]:-} >/dev/null; done   # warm the caches
for run in $(seq "$runs"); do
  n=${#progs[@]}
  for k in $(seq 0 $((n - 1))); do
    p=${progs[$(((k + run) % n))]}
    "$bin/window_probe" --rss "${title[$p]}" -- "${exe[$p]}" ${args[$p]:-} | sed -n "s/^start /$p /p" >>"$data"
  done
done

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
med() { grep "^$1 " "$data" | sed -n "s/.* $2=\([0-9.-]*\).*/\1/p" | median; }
ratio() { awk -v a="$1" -v e="$2" 'BEGIN { printf "%.2f", a / e }'; }

printf '\nStart-up, medians of %s starts each:\n' "$runs"
printf '%-16s %10s %11s %10s %11s %10s\n' "" mapped_ms painted_ms cpu_mapped cpu_painted rss_kB
for p in "${progs[@]}"; do
  printf '%-16s %10s %11s %10s %11s %10s\n' "$p" "$(med "$p" mapped_ms)" "$(med "$p" painted_ms)" \
    "$(med "$p" cpu_mapped_ms)" "$(med "$p" cpu_painted_ms)" "$(med "$p" rss_kb)"
done
for p in "${progs[@]:1}"; do
  printf '%s against the empty window: start-up %s (mapped; target <= 1.25), %s (painted), CPU %s; memory %s (target <= 1.3)\n' \
    "$p" "$(ratio "$(med "$p" mapped_ms)" "$(med empty mapped_ms)")" \
    "$(ratio "$(med "$p" painted_ms)" "$(med empty painted_ms)")" \
    "$(ratio "$(med "$p" cpu_mapped_ms)" "$(med empty cpu_mapped_ms)")" \
    "$(ratio "$(med "$p" rss_kb)" "$(med empty rss_kb)")"
done

printf '\nParts of the start-up, timed inside the program entry (median of %s starts):\n' "$runs"
parts=("$bin/bench_startup")
[ -n "${COMPARE:-}" ] && [ -x "$COMPARE/bench_startup" ] && parts+=("$COMPARE/bench_startup")
for run in $(seq "$runs"); do
  for b in "${parts[@]}"; do "$b" | sed "s|^|$b\t|"; done
done >"$work/parts"
printf '  %-46s %10s' "" relset47x
[ ${#parts[@]} -gt 1 ] && printf ' %10s' compared
printf '\n'
awk -F '\t' '{ print $2 }' "$work/parts" | awk '!seen[$0]++' | while IFS= read -r part; do
  printf '  %-46s' "$part"
  for b in "${parts[@]}"; do
    printf ' %7.2f ms' "$(awk -F '\t' -v b="$b" -v p="$part" '$1 == b && $2 == p { print $3 }' "$work/parts" | median)"
  done
  printf '\n'
done
