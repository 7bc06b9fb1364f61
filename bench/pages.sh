#!/usr/bin/env bash
# pages.sh [RUNS]: the first show of each page of relset47x on the Qt widgetset (release build, virtual
# display): the page "Режимы реле" (relay 1), the pages of relays 2 to 8, and the diagram window. A probe
# clicks each tab as a person would and takes the time until the screen has settled, beside the same
# clicks on a plain Qt window made with the same widgets (the floor). Medians of RUNS starts (default
# 5) each, once in a plain desktop session and once in one with the accessibility bus, Qt's accessibility
# on and a screen reader's listeners registered (window_probe --listen).
# The diagram window opens only from a button the main window keeps hidden: it is measured on
# diagram_entry, the program with that button shown.
#   COMPARE=DIR bench/pages.sh: also another build's DIR/relset47x and DIR/diagram_entry, started in
#   turn with this build's.
set -euo pipefail
export LC_ALL=C.UTF-8   # widths of Cyrillic labels in characters
top=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
build=${BUILD_ROOT:-$top/build}/release
"$top/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
bin=$build/bin
for exe in window_probe pages_floor diagram_entry relset47x; do
  [ -x "$bin/$exe" ] || { echo "missing $bin/$exe" >&2; exit 2; }
done
progs=(floor relset47x)
declare -A pagesExe=([floor]=$bin/pages_floor [relset47x]=$bin/relset47x)
declare -A diagramExe=([floor]=$bin/pages_floor [relset47x]=$bin/diagram_entry)
main_title="Программа задания режимов работы прибора Quelvar-471(472)"
declare -A title=([floor]="Plain Qt pages" [relset47x]=$main_title)
if [ -n "${COMPARE:-}" ]; then
  for exe in relset47x diagram_entry; do
    [ -x "$COMPARE/$exe" ] || { echo "missing $COMPARE/$exe" >&2; exit 2; }
  done
  progs+=(compared)
  pagesExe[compared]=$COMPARE/relset47x
  diagramExe[compared]=$COMPARE/diagram_entry
  title[compared]=$main_title
fi
pages=("  Режимы реле " "Реле №2" "Реле №3" "Реле №4" "Реле №5" "Реле №6" "Реле №7" "Реле №8")
labels=("Режимы реле (relay 1)" "Реле №2" "Реле №3" "Реле №4" "Реле №5" "Реле №6" "Реле №7" "Реле №8"
        "diagram window")

work=$(mktemp -d)
. "$top/bench/session.sh"
trap session_end EXIT
session_start a11y

# The probe in the plain session, or in the one with the accessibility bus as a screen reader would run:
# its listeners registered, and Qt's bridge on (Qt turns it on when the session says a screen reader
# runs; the bus launcher here keeps no such setting, so Qt is told through its own variable).
probe() {   # mode args...
  local mode=$1; shift
  if [ "$mode" = a11y ]; then
    DBUS_SESSION_BUS_ADDRESS=$a11y_bus QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$bin/window_probe" \
      $([ "${1:-}" = --find ] || echo --listen) "$@"
  else
    DBUS_SESSION_BUS_ADDRESS=$plain_bus "$bin/window_probe" "$@"
  fi
}

# Where the tabs and the button are: found by name on the accessibility bus, once per program.
declare -A pageSteps diagramSteps
for p in "${progs[@]}"; do
  out=$(probe a11y --find "${title[$p]}" "${pages[@]}" -- "${pagesExe[$p]}")
  pageSteps[$p]=$(sed -n 's/^step=\(.*\) ms=.* at=\([0-9]*,[0-9]*\)$/\1@\2/p' <<<"$out" | paste -sd '|')
  out=$(probe a11y --find "${title[$p]}" "Графика" -- "${diagramExe[$p]}")
  diagramSteps[$p]=$(sed -n 's/^step=\(.*\) ms=.* at=\([0-9]*,[0-9]*\)$/\1@\2/p' <<<"$out")
done

# The diagram window shows a clock that changes every second (Label13 on Panel14, at the right of the
# window centred on the screen): its changes are not the window being shown.
clock=--ignore=939,692,97,44

# Each run starts every program in turn, in a rotating order, in both sessions.
data=$work/data
: >"$data"
for run in $(seq "$runs"); do
  for mode in plain a11y; do
    n=${#progs[@]}
    for k in $(seq 0 $((n - 1))); do
      p=${progs[$(((k + run) % n))]}
      IFS='|' read -r -a steps <<<"${pageSteps[$p]}"
      probe "$mode" "${title[$p]}" "${steps[@]}" -- "${pagesExe[$p]}" |
        awk -v m="$mode" -v p="$p" '/^step=/ { i++; sub(/.* ms=/, ""); print m, p, i, $1, $2 }' >>"$data"
      probe "$mode" "$clock" "${title[$p]}" "${diagramSteps[$p]}" -- "${diagramExe[$p]}" |
        awk -v m="$mode" -v p="$p" '/^step=/ { sub(/.* ms=/, ""); print m, p, 9, $1, $2 }' >>"$data"
    done
  done
  echo "run $run of $runs done" >&2
done

# cpu_ms=<x> -> x; medians by mode, program and page.
sed -i 's/cpu_ms=//' "$data"
median() { sort -n | awk '{a[NR]=$1} END {if (NR == 0) print "-"; else print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }
med() { awk -v m="$1" -v p="$2" -v i="$3" -v c="$4" '$1 == m && $2 == p && $3 == i { print $c }' "$data" | median; }

printf '\nFirst show of each page, ms from the click until the screen settled (median of %s starts);\n' "$runs"
printf 'ratio = against the plain Qt floor; the program'"'"'s CPU ms in brackets.\n'
for mode in plain a11y; do
  if [ "$mode" = plain ]; then printf '\nplain session (targets: <= 50 ms and <= 1.5 x floor)\n'
  else printf '\nwith the accessibility bus and a screen reader'"'"'s listeners (target: <= 100 ms)\n'; fi
  printf '%-24s %16s' page floor
  for p in "${progs[@]:1}"; do printf ' %16s %6s' "$p" ratio; done
  printf '\n'
  for i in $(seq 1 9); do
    label=${labels[$((i - 1))]}
    printf '%s%*s' "$label" $((24 - ${#label})) ''
    floor=$(med "$mode" floor "$i" 4)
    printf ' %7s [%6s]' "$floor" "$(med "$mode" floor "$i" 5)"
    for p in "${progs[@]:1}"; do
      ms=$(med "$mode" "$p" "$i" 4)
      printf ' %7s [%6s] %6s' "$ms" "$(med "$mode" "$p" "$i" 5)" \
        "$(awk -v a="$ms" -v f="$floor" 'BEGIN { if (f > 0) printf "%.2f", a / f; else print "-" }')"
    done
    printf '\n'
  done
done
