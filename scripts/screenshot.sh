#!/usr/bin/env bash
# screenshot.sh EXE PNG [TITLE]: starts EXE on a fresh virtual display, waits for its main
# window (a window whose title starts with TITLE, when given), saves a screenshot, stops it.
set -euo pipefail
exe=$(realpath "$1"); shot=$(realpath -m "$2"); title=${3:-}
export DISPLAY=:$((100 + RANDOM % 800))
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null || true' EXIT
app=""
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
(cd "$(dirname "$exe")" && QT_QPA_PLATFORM=xcb exec "$exe") &
app=$!
for _ in $(seq 150); do
  ids=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title" | grep -v '"has no name"' || true)
  [ -n "$ids" ] && [ -n "$title" ] && break
  [ -z "$title" ] && xwininfo -root -tree | grep -q ' [0-9]\+x[0-9]\+' && sleep 1 && break
  kill -0 "$app" 2>/dev/null || { echo "program exited before its window appeared" >&2; exit 1; }
  sleep 0.1
done
[ -z "$title" ] || [ -n "$ids" ] || { echo "no window titled '$title' appeared" >&2; exit 1; }
sleep 0.5
import -window root "$shot"
