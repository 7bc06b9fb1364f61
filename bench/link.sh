#!/usr/bin/env bash
# link.sh [RUNS]: identify, write and read over a pty against the simulated 47X device, in real
# time, beside the time the link's waits and the line give (target: at most 2% over).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_ROOT:-$top/build}/release
"$top/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
exec "$build/bin/bench_link" "$@"
