#!/usr/bin/env bash
# run.sh [relset47x|Reprog]: installs what is needed, builds and starts the program.
# Without a display the program runs on a virtual one and a screenshot of its window is saved.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-relset47x}
"$top/scripts/setup.sh"
"$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=Release
exe="$top/build/release/bin/$program"
[ -x "$exe" ] || { echo "no such program: $program" >&2; exit 2; }
if [ -n "${DISPLAY:-}" ]; then
  exec "$exe"
fi
shot="$top/build/$program-screenshot.png"
"$top/scripts/screenshot.sh" "$exe" "$shot"
echo "No display: $program ran on a virtual display; its window is in $shot"
