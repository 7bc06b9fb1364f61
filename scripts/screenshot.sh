#!/usr/bin/env bash
# screenshot.sh EXE PNG [TITLE]: starts EXE on a fresh virtual display, waits for its main
# window (a window whose title starts with TITLE, when given), saves a screenshot, stops it.
set -euo pipefail
exe=$(realpath "$1"); shot=$(realpath -m "$2"); title=${3:-}
# The server picks a free display itself and names it once it takes connections: a number of our
# own choosing could be taken by a test running beside this one. A server that names a display and
# then does not answer on it (it can lose a display to a server still ending beside it) is replaced.
number=$(mktemp)
xvfb=""
app=""
# The server has ended when this script has: its display is free again for the next one.
trap 'kill $app $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -f "$number"' EXIT
for attempt in 1 2 3; do
  : >"$number"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  xvfb=$!
  for _ in $(seq 600); do
    [ -s "$number" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
  done
  if [ -s "$number" ] && xdpyinfo -display ":$(head -n 1 "$number")" >/dev/null 2>&1; then break; fi
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  xvfb=""
done
[ -n "$xvfb" ] || { echo "the virtual display did not start" >&2; exit 1; }
export DISPLAY=:$(head -n 1 "$number")
(cd "$(dirname "$exe")" && QT_QPA_PLATFORM=xcb exec "$exe") &
app=$!
for _ in $(seq 600); do   # up to a minute on a busy machine
  ids=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title" | grep -v '"has no name"' || true)
  [ -n "$ids" ] && [ -n "$title" ] && break
  [ -z "$title" ] && xwininfo -root -tree | grep -q ' [0-9]\+x[0-9]\+' && sleep 1 && break
  kill -0 "$app" 2>/dev/null || { echo "program exited before its window appeared" >&2; exit 1; }
  sleep 0.1
done
[ -z "$title" ] || [ -n "$ids" ] || { echo "no window titled '$title' appeared" >&2; exit 1; }
sleep 0.5
import -window root "$shot"
