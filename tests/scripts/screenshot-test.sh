#!/usr/bin/env bash
# screenshot.sh with a program that loses its display: one that ends at once on its first start is
# started again on a new display and shows its window there; one that ends at once on every start
# fails after three displays, each try named with the program's last words.
set -euo pipefail
screenshot=$(cd "$(dirname "$0")/../../scripts" && pwd)/screenshot.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Ends at once on its first $lose starts, leaving a window on its display; a later start shows its own
# window, unless its display still holds one left there. What xwininfo says of a display it cannot
# reach is not part of the program's last words that the script names.
cat >"$work/program" <<'SH'
#!/usr/bin/env bash
n=$(($(cat starts 2>/dev/null || echo 0) + 1))
echo "$n" >starts
if xwininfo -root -tree 2>/dev/null | grep -q '"left by start'; then
  echo "start $n: on the display of an earlier start"
  exit 1
fi
if [ "$n" -gt "$(cat lose)" ]; then exec xmessage -title "Fake program" "start $n"; fi
xmessage -title "left by start $n" x >/dev/null 2>&1 &
for _ in $(seq 100); do xwininfo -root -tree 2>/dev/null | grep -q '"left by start' && break; sleep 0.1; done
echo "start $n: lost the display"
exit 1
SH
chmod +x "$work/program"

# The error output naming these tries as lost, display numbers as :N.
lost() {
  for n in "$@"; do
    printf 'try %s on :N: program exited before its window appeared:\n  start %s: lost the display\n' "$n" "$n"
  done
}
failed=0
# starts lost | exit code | the tries named as lost | the closing line of the error output
while IFS='|' read -r lose code tries closing; do
  rm -f "$work/starts" "$work/shot.png"
  echo "$lose" >"$work/lose"
  rc=0
  "$screenshot" "$work/program" "$work/shot.png" "Fake program" 2>"$work/err" || rc=$?
  got=$(sed -E 's/ on :[0-9]+:/ on :N:/' "$work/err")
  want=$(lost $tries; [ -z "$closing" ] || echo "$closing")
  if [ "$rc" -ne "$code" ] || [ "$got" != "$want" ] || { [ "$code" -eq 0 ] && [ ! -s "$work/shot.png" ]; }; then
    echo "a program that loses its first $lose displays: expected exit $code and"; echo "$want"
    echo "got exit $rc:"; echo "$got"
    failed=1
  fi
done <<'CASES'
1|0|1|
9|1|1 2 3|the program exited before its window appeared on three displays
CASES
exit $failed
