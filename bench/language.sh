#!/usr/bin/env bash
# language.sh: the configurator's language step over its whole main window with real language
# libraries, and the UI-text export (release build), against their targets (20 ms and 50 ms).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_ROOT:-$top/build}/release
"$top/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
exec "$build/bin/bench_language" "$@"
