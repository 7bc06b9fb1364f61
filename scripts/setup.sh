#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; quick when they are already there.
# apt runs without recommended packages: a recommended one that we rely on is listed here.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev
  qt6-base-dev libgl-dev libxcb1-dev
  qt6-translations-l10n
  libusb-1.0-0-dev
  xvfb x11-utils imagemagick fonts-liberation2
  binutils-mingw-w64-i686 cpp
  libwmf-bin poppler-utils
  fonts-urw-base35   # the fonts wmf2svg needs; libwmf only recommends them
  clang libclang-rt-14-dev
  libxcb-xtest0-dev libxcb-damage0-dev at-spi2-core dbus-daemon dbus-bin
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""; [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
