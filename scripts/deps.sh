#!/usr/bin/env bash
# Installs the Debian packages the workbench needs, and the packages named as arguments (a command's own
# needs: scripts/fuzz names clang), only those that are missing.
#   scripts/deps.sh [package ...]
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libqt6printsupport6 libgl-dev libxcb1-dev
  libqcustomplot-dev libqcustomplot2.1-qt6
  libboost-math-dev libzip-dev zlib1g-dev libfreexl-dev mdbtools-dev
  libgtest-dev libbenchmark-dev
  fonts-noto-cjk xvfb xauth
  fontconfig fonts-liberation2 fonts-urw-base35 fonts-dejavu-core
  adwaita-icon-theme
  python3 python3-xlrd
  locales
  "$@"
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Another install (an unattended upgrade, a second terminal) may hold the package manager's locks. apt-get
# waits for the dpkg lock itself (DPkg::Lock::Timeout) but not for the package lists' lock, and says
# nothing while it waits: we wait for every lock first and say so. ORVEX_PACKAGE_LOCKS names other lock
# files (for trying this out without touching the real ones).
lock_wait="${ORVEX_PACKAGE_LOCK_WAIT:-600}"
read -r -a package_locks <<<"${ORVEX_PACKAGE_LOCKS:-/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock}"

# The first of the lock files some process holds a lock on (read from /proc/locks by inode), if any.
held_package_lock() {
  local f inode
  for f in "${package_locks[@]}"; do
    [ -e "$f" ] || continue
    inode=$(stat -c %i "$f")
    if awk -v inode="$inode" '{ for (i = 1; i <= NF; ++i) if (split($i, id, ":") == 3 && id[3] == inode) held = 1 }
                              END { exit !held }' /proc/locks; then
      echo "$f"
      return 0
    fi
  done
  return 1
}

wait_for_package_locks() {
  local waited=0 lock
  while lock=$(held_package_lock); do
    if [ "$waited" -ge "$lock_wait" ]; then
      echo "Gave up after ${waited} s: another package install still holds $lock" >&2
      exit 1
    fi
    if [ $((waited % 30)) -eq 0 ]; then
      echo "Another package install holds $lock: waiting for it (${waited} s of at most ${lock_wait} s)"
    fi
    sleep 2
    waited=$((waited + 2))
  done
  [ "$waited" -gt 0 ] && echo "The package lock is free after ${waited} s"
  return 0
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  wait_for_package_locks
  $SUDO apt-get -o DPkg::Lock::Timeout="$lock_wait" update -qq
  wait_for_package_locks
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout="$lock_wait" install -y -qq \
    --no-install-recommends "${missing[@]}"
fi

# The suite runs a second time under a comma-decimal locale, so that no number is read or written in the
# desktop's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the de_DE.UTF-8 locale"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  if ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    if grep -q '^# *de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
      $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    else
      echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    fi
  fi
  $SUDO locale-gen
fi
