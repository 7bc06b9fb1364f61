#!/usr/bin/env bash
# startup.sh [RUNS]: start-up time to the main window shown and resident memory after start, for
# relset47x and for an empty Qt 6 window started the same way (release build, fresh virtual display),
# as medians of RUNS starts each (default 7), and the two ratios (target: within 1.5).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-7}
build=${BUILD_ROOT:-$top/build}/release
"$top/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
probe=$build/bin/startup_probe
for exe in "$probe" "$build/bin/empty_qt_window" "$build/bin/relset47x"; do
  [ -x "$exe" ] || { echo "missing $exe" >&2; exit 2; }
done

export DISPLAY=:$((100 + RANDOM % 800))
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
export QT_QPA_PLATFORM=xcb

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

measure() {   # name title exe -> "ms kb" medians
  local name=$1 title=$2 exe=$3 out ms=() kb=()
  "$probe" "$title" 300 "$exe" >/dev/null   # warm the caches
  for _ in $(seq "$runs"); do
    out=$("$probe" "$title" 1000 "$exe")
    ms+=("$(sed 's/.*startup_ms=\([0-9.]*\).*/\1/' <<<"$out")")
    kb+=("$(sed 's/.*rss_kb=\([0-9]*\).*/\1/' <<<"$out")")
  done
  echo "$(printf '%s\n' "${ms[@]}" | median) $(printf '%s\n' "${kb[@]}" | median)"
}

read -r empty_ms empty_kb < <(measure empty "Empty Qt window" "$build/bin/empty_qt_window")
read -r app_ms app_kb < <(measure relset47x "Программа задания режимов работы прибора Quelvar-471(472)" "$build/bin/relset47x")
printf 'empty Qt window: start-up %s ms, resident %s kB\n' "$empty_ms" "$empty_kb"
printf 'relset47x:       start-up %s ms, resident %s kB\n' "$app_ms" "$app_kb"
awk -v a="$app_ms" -v e="$empty_ms" 'BEGIN { printf "start-up ratio: %.2f (target <= 1.5)\n", a / e }'
awk -v a="$app_kb" -v e="$empty_kb" 'BEGIN { printf "memory ratio:   %.2f (target <= 1.5)\n", a / e }'
