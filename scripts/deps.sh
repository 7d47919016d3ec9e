#!/usr/bin/env bash
# Installs the Debian packages the workbench needs, only those that are missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6printsupport6 libgl-dev
  libqcustomplot-dev libqcustomplot2.1-qt6
  libboost-math-dev libzip-dev libfreexl-dev mdbtools-dev
  libgtest-dev libbenchmark-dev
  fonts-noto-cjk xvfb xauth
  adwaita-icon-theme
  python3 python3-xlrd
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
