#!/usr/bin/env bash
# The include check on a small tree of its own: includes that stay within their layer pass in every
# spelling, and a forbidden or unresolvable one is named with its file, line and edge, exit 1.
set -euo pipefail
check=$(cd "$(dirname "$0")/../../scripts" && pwd)/check-layers.sh
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree"/{scripts,platform/base,platform/win,platform/vcl,configurator,updater,forms/relset47x}
cp "$check" "$tree/scripts/"
for f in platform/base/Paths.h platform/win/Serial.h platform/vcl/Forms.h updater/Main.h configurator/Main.h; do
  echo '#pragma once' >"$tree/$f"
done
# Allowed spellings only: own folder, relative with "." and "..", angle from the top, spaces.
cat >"$tree/platform/win/Serial.cpp" <<'CPP'
#include "Serial.h"
#  include "./../win/Serial.h"
# include  <platform/base/Paths.h>
#include "../base/Paths.h"   // beside the base
#include <cstdint>
CPP
cat >"$tree/configurator/Main.cpp" <<'CPP'
#include "Main.h"
#include "../platform/vcl/Forms.h"
CPP
echo '#include "../../configurator/Main.h"' >"$tree/forms/relset47x/MainForm.cpp"

out=$("$tree/scripts/check-layers.sh" 2>&1) || { echo "the clean tree fails:"; echo "$out"; exit 1; }

failed=0
# file | planted line | what the check says of it (after "file:line: forbidden include: ")
while IFS='|' read -r file planted edge; do
  cp "$tree/$file" "$tree/saved"
  echo "$planted" >>"$tree/$file"
  line=$(grep -c '' "$tree/$file")
  rc=0
  out=$("$tree/scripts/check-layers.sh" 2>&1) || rc=$?
  prefix=${planted%%[\"<]*} directive=${planted#"$prefix"}
  want="$file:$line: forbidden include: $edge (${directive%%[[:space:]]//*})"
  if [ $rc -ne 1 ] || ! grep -qxF -- "$want" <<<"$out"; then
    echo "planted $planted in $file: expected exit 1 and"; echo "  $want"; echo "got exit $rc:"; echo "$out"
    failed=1
  fi
  mv "$tree/saved" "$tree/$file"
done <<'CASES'
platform/win/Serial.cpp|#include <platform/vcl/Forms.h>|platform/win -> platform/vcl
platform/win/Serial.cpp|#include "../vcl/Forms.h"|platform/win -> platform/vcl
platform/win/Serial.cpp|#  include  "./..//vcl/./Forms.h"|platform/win -> platform/vcl
platform/win/Serial.cpp|# include  <platform/win/../vcl/Forms.h>|platform/win -> platform/vcl
platform/win/Serial.cpp|#include "platform/vcl/Forms.h"|platform/win -> platform/vcl
platform/win/Serial.cpp|%:/* old */include "../vcl/Forms.h" // for the form|platform/win -> platform/vcl
platform/win/Serial.cpp|#include <QWidget>|platform/win -> Qt
platform/win/Serial.cpp|#include "NoSuch.h"|platform/win -> no project file
platform/win/Serial.cpp|#include <platform/vcl/NoSuch.h>|platform/win -> no project file
configurator/Main.cpp|#include "../updater/Main.h"|configurator -> updater
configurator/Main.cpp|#include "../../updater/Main.h"|configurator -> a path above the tree
forms/relset47x/MainForm.cpp|#include "../../updater/Main.h"|forms/relset47x -> updater
CASES
exit $failed
