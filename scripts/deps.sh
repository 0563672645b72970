#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build and the tests need (or, given
# names, those packages), only when one of them is missing, so running it
# again costs nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
  qt6-translations-l10n
  fonts-dejavu-core
  clang libclang-rt-14-dev clang-format
  desktop-file-utils appstream man-db groff-base dpkg-dev file bash-completion
  librsvg2-bin
  shared-mime-info
  xvfb openbox xdotool imagemagick x11-utils xclip
  at-spi2-core dbus-daemon python3-pyatspi
  libdeflate-dev zlib1g-dev libssl-dev
  cksfv rhash p7zip-full python3
)
if (($#)); then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installation des paquets manquants : ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  # Another program's apt or dpkg (unattended upgrades) may hold the lock:
  # wait for it rather than fail.
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi
