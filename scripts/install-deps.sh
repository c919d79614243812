#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Inkwagon need.
# Installs nothing when everything is already there; uses sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-multimedia-dev libgl-dev
  libarchive-dev libpulse-dev libsndfile1-dev libcups2-dev cups-daemon
  libisal-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang clang-format libclang-rt-14-dev
  sox pulseaudio xvfb xauth xdotool x11-utils xdg-utils
  fonts-dejavu-core fonts-noto-mono
  dbus-daemon at-spi2-core libglib2.0-bin
  arj
  libhunspell-dev hunspell-en-us
  lintian appstream groff-base
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
