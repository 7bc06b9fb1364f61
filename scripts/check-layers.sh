#!/usr/bin/env bash
# check-layers.sh: checks every include of the tracked .h and .cpp files against the layers of the
# tree and fails, naming file, line and edge, on one that crosses a forbidden edge:
#   common                  only the standard library and common/
#   platform/base           common, base (system headers too)
#   platform/win            common, base, win, libusb
#   platform/vcl            common, base, vcl
#   platform/chart          common, base, win, vcl, chart
#   platform/qt             common, base, win, vcl, chart, qt, Qt
#   configurator/, forms/relset47x/   common, platform/{base,win,vcl,chart}, the configurator's folders
#   updater/, forms/reprog/           common, platform/{base,win,vcl}, the updater's folders
#   the program entries (configurator/relset47x.cpp, updater/Reprog.cpp) also platform/qt and Qt
#   tests/sim               common, base, win, tests/sim
#   tests/support           whatever the tests that use it may include
#   a test folder           what its code folder may, its own folder, tests/support, tests/sim and
#                           GoogleTest; only the GUI test folders reach platform/qt and Qt
#   fuzz/                   anything but platform/qt and Qt;  bench/  anything
# An include is read in every spelling the compiler takes ("#" or "%:", spaces and comments between,
# quoted or angle-bracketed, "." and ".." segments) and resolved to the file it names: a quoted path
# from the including file's folder, then from the top; an angle path that names a project folder from
# the top. A quoted include that reaches no file of the tree fails too: the check cannot judge it.
# Bash, grep and sed only.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd -P)
cd "$top"

# The tracked and new files when the tree is a git checkout of its own, every file otherwise.
if [ "$(git rev-parse --show-toplevel 2>/dev/null)" = "$top" ]; then
  mapfile -t listed < <(git ls-files --cached --others --exclude-standard -- '*.h' '*.cpp')
else
  mapfile -t listed < <(find . -path ./build -prune -o \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||')
fi
files=()
for f in "${listed[@]}"; do [ -f "$f" ] && files+=("$f"); done

code_base="common platform/base"
code_win="$code_base platform/win"
code_vcl="$code_base platform/vcl"
code_chart="$code_base platform/win platform/vcl platform/chart"
code_qt="$code_chart platform/qt"
code_configurator="$code_chart configurator forms/relset47x"
code_updater="$code_base platform/win platform/vcl updater forms/reprog"
code_sim="$code_win tests/sim"
everything="common platform configurator updater forms tests fuzz bench"
# Helpers a test may include besides its own folder.
test_helpers="tests/support tests/sim"

# Sets for file $1: folder (its layer's name), allowed (folders and files it may include), and
# what else it may reach: qt (Qt headers), usb (libusb), gtest (GoogleTest), std_only.
classify() {
  local f=$1 code="" own="" label=""
  qt=no usb=no gtest=no std_only=no folder="" allowed=""
  case $f in
    common/*) folder=common allowed=common std_only=yes ;;
    platform/base/*) folder=platform/base allowed=$code_base ;;
    platform/win/*) folder=platform/win allowed=$code_win usb=yes ;;
    platform/vcl/*) folder=platform/vcl allowed=$code_vcl ;;
    platform/chart/*) folder=platform/chart allowed=$code_chart ;;
    platform/qt/*) folder=platform/qt allowed=$code_qt qt=yes ;;
    configurator/relset47x.cpp) folder="configurator (program entry)" allowed="$code_configurator platform/qt" qt=yes ;;
    updater/Reprog.cpp) folder="updater (program entry)" allowed="$code_updater platform/qt" qt=yes ;;
    configurator/*) folder=configurator allowed=$code_configurator ;;
    forms/relset47x/*) folder=forms/relset47x allowed=$code_configurator ;;
    updater/*) folder=updater allowed=$code_updater ;;
    forms/reprog/*) folder=forms/reprog allowed=$code_updater ;;
    fuzz/*) folder=fuzz allowed="common platform/base platform/win platform/vcl platform/chart configurator forms updater tests/sim tests/support fuzz" ;;
    bench/*) folder=bench allowed=$everything qt=yes usb=yes ;;
    tests/sim/tests/*) own=tests/sim/tests code=$code_sim ;;
    tests/sim/*) folder=tests/sim allowed=$code_sim ;;
    tests/support/*) folder=tests/support allowed=$everything qt=yes usb=yes gtest=yes ;;
    tests/platform/qt/*) own=tests/platform/qt code=$code_qt qt=yes ;;
    tests/configurator/gui/*) own=tests/configurator label=tests/configurator/gui code="$code_configurator platform/qt" qt=yes ;;
    tests/updater/gui/*) own=tests/updater label=tests/updater/gui code="$code_updater platform/qt" qt=yes ;;
    tests/common/*) own=tests/common code=common ;;
    tests/platform/base/*) own=tests/platform/base code=$code_base ;;
    tests/platform/win/*) own=tests/platform/win code=$code_win usb=yes ;;
    tests/platform/vcl/*) own=tests/platform/vcl code=$code_vcl ;;
    tests/platform/chart/*) own=tests/platform/chart code=$code_chart ;;
    tests/configurator/*) own=tests/configurator code=$code_configurator ;;
    tests/updater/*) own=tests/updater code=$code_updater ;;
  esac
  if [ -n "$own" ]; then
    folder=${label:-$own} allowed="$code $own $test_helpers" gtest=yes
  fi
}

# The folder an included path names, for the message: two levels under platform/, forms/ and tests/.
target_folder() {
  local p=$1 rest
  case $p in
    platform/*/*|forms/*/*|tests/*/*) rest=${p#*/}; target=${p%%/*}/${rest%%/*} ;;
    */*) target=${p%%/*} ;;
    *) target=$p ;;
  esac
}

failures=0
fail() {
  echo "$1:$2: forbidden include: $3 -> $4 ($5)"
  failures=$((failures + 1))
}

# norm: the path $1 with its "." and ".." segments resolved and its doubled slashes dropped; fails
# when ".." climbs above the top of the tree.
normalise() {
  local IFS=/ part parts=() kept=()
  read -r -a parts <<<"$1"
  for part in "${parts[@]}"; do
    case $part in
      ''|.) ;;
      ..) [ ${#kept[@]} -gt 0 ] || return 1; unset 'kept[-1]' ;;
      *) kept+=("$part") ;;
    esac
  done
  norm="${kept[*]}"
}

# resolved: the file of the tree that include $2 of file $1 names, found as the compiler finds it: a
# quoted path from the including file's folder first, then from the top (the build's one include
# folder); an angle path from the top, when it names a project folder. Empty for an angle path of no
# project folder, a system or library header (its path in system). Fails, with what the include
# reaches in missing, when no file of the tree answers.
resolve() {
  local file=$1 directive=$2 path candidates=() d
  resolved="" system="" missing="a path above the tree"
  path=${directive:1:-1}
  case $directive in
    \"*) case $file in */*) d=${file%/*} ;; *) d=. ;; esac
      candidates=("$d/$path" "$path") ;;
    *) normalise "$path" || return 1
      for d in $everything; do
        case $norm in "$d"/*) candidates=("$norm") ;; esac
      done
      [ ${#candidates[@]} -gt 0 ] || { system=$norm; return 0; } ;;
  esac
  for path in "${candidates[@]}"; do
    normalise "$path" || continue
    missing="no project file"
    if [ -f "$norm" ]; then resolved=$norm; return 0; fi
  done
  return 1
}

declare -A unknown=()
current=""
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  directive=${rest#*:}
  if [ "$file" != "$current" ]; then
    current=$file
    classify "$file"
  fi
  if [ -z "$folder" ]; then
    unknown[$file]=1
    continue
  fi
  case $directive in
    \"*\"|\<*\>) ;;
    *) fail "$file" "$line" "$folder" "an include the check cannot read" "$directive"; continue ;;
  esac
  if ! resolve "$file" "$directive"; then
    fail "$file" "$line" "$folder" "$missing" "$directive"
  elif [ -n "$resolved" ]; then
    ok=no
    for a in $allowed; do
      case $resolved in "$a"|"$a"/*) ok=yes; break ;; esac
    done
    if [ $ok = no ]; then
      target_folder "$resolved"
      fail "$file" "$line" "$folder" "$target" "$directive"
    fi
  else
    case $system in
      Q*) [ $qt = yes ] || fail "$file" "$line" "$folder" "Qt" "$directive" ;;
      libusb*) [ $usb = yes ] || fail "$file" "$line" "$folder" "libusb" "$directive" ;;
      gtest/*|gmock/*) [ $gtest = yes ] || fail "$file" "$line" "$folder" "GoogleTest" "$directive" ;;
      *[!a-z_]*) [ $std_only = no ] || fail "$file" "$line" "$folder" "beyond the standard library" "$directive" ;;
    esac
  fi
done < <(grep -n -H -e include "${files[@]}" | sed -E -n '
  # Comments first ("#/**/include" is a directive), then the directive in any spelling: "#" or "%:",
  # spaces anywhere, include or include_next. A directive of another form is passed on as it stands.
  s,/\*([^*]|\*+[^*/])*\*+/, ,g
  t clean
  :clean
  s,^([^:]*:[0-9]+:)[[:space:]]*(#|%:)[[:space:]]*include(_next)?[[:space:]]*("[^"]*"|<[^>]*>)[[:space:]]*((//|/\*).*)?$,\1\4,p
  t
  s,^([^:]*:[0-9]+:)[[:space:]]*(#|%:)[[:space:]]*include(_next)?([^_[:alnum:]].*)?$,\1\4,
  T
  s,^([^:]*:[0-9]+:)[[:space:]]*,\1,p' || true)

for file in "${!unknown[@]}"; do
  echo "$file: no layer rule for its folder (scripts/check-layers.sh)"
  failures=$((failures + 1))
done

if [ "$failures" -ne 0 ]; then
  echo "include check: $failures forbidden include(s) in ${#files[@]} files"
  exit 1
fi
echo "include check: ${#files[@]} files, every include within its layer"
