#!/usr/bin/env bash
# screenshot.sh EXE PNG [TITLE]: starts EXE on a fresh virtual display, waits for its main
# window (a window whose title starts with TITLE, when given), saves a screenshot, stops it.
# A program can lose a display that has just answered (seen on a busy machine running several): one
# that ends before its window appears is started again on a new display, up to three times, and the
# error output names each such try with the program's last lines. A program that shows no window
# while it runs is not started again.
set -euo pipefail
exe=$(realpath "$1"); shot=$(realpath -m "$2"); title=${3:-}
work=$(mktemp -d)
xvfb=""
app=""
# The server has ended when this script has: its display is free again for the next one.
trap 'kill $app $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
# No wait goes on past this: the caller gives this script 300 s.
deadline=$((SECONDS + 240))
in_time() { [ "$SECONDS" -lt "$deadline" ]; }

# Ends a process we started and waits for it.
stop() { kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; }

# Starts a server and exports its DISPLAY. The server picks a free display itself and names it once
# it takes connections: a number of our own choosing could be taken by a test running beside this
# one. A server that names a display and then does not answer on it (it can lose a display to a
# server still ending beside it) is replaced.
start_display() {
  for _ in 1 2 3; do
    : >"$work/number"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/number" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 600); do
      [ -s "$work/number" ] && break
      kill -0 "$xvfb" 2>/dev/null && in_time || break
      sleep 0.1
    done
    export DISPLAY=:$(head -n 1 "$work/number")
    if [ -s "$work/number" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
    stop "$xvfb"; xvfb=""
  done
  return 1
}

# The last lines of a try's output, indented.
last_lines() { tail -n 10 "$1" | sed 's/^/  /'; }

for try in 1 2 3; do
  in_time || { echo "no time left for try $try" >&2; exit 1; }
  start_display || { echo "the virtual display did not start" >&2; exit 1; }
  out=$work/try$try
  (cd "$(dirname "$exe")" && QT_QPA_PLATFORM=xcb exec "$exe") >"$out" 2>&1 &
  app=$!
  shown=""
  for _ in $(seq 600); do   # up to a minute on a busy machine
    running=""; kill -0 "$app" 2>/dev/null && running=yes
    ids=$(xwininfo -root -tree 2>/dev/null | grep -F "\"$title" | grep -v '"has no name"' || true)
    [ -n "$ids" ] && [ -n "$title" ] && shown=yes && break
    [ -z "$title" ] && xwininfo -root -tree | grep -q ' [0-9]\+x[0-9]\+' && sleep 1 && shown=yes && break
    [ -n "$running" ] && in_time || break
    sleep 0.1
  done
  if [ -z "$shown" ] && [ -n "$running" ]; then
    # Still running without its window: a new display would only hide that. With no title to wait
    # for, whatever it shows by now is taken.
    if [ -n "$title" ]; then
      echo "try $try on $DISPLAY: no window titled '$title' appeared:" >&2; last_lines "$out" >&2
      exit 1
    fi
    shown=yes
  fi
  [ -n "$shown" ] && break
  echo "try $try on $DISPLAY: program exited before its window appeared:" >&2
  last_lines "$out" >&2
  stop "$app"; app=""
  stop "$xvfb"; xvfb=""
done
[ -n "$shown" ] || { echo "the program exited before its window appeared on three displays" >&2; exit 1; }
sleep 0.5
import -window root "$shot"
