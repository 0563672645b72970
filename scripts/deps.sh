#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages the build and the tests need (or, given
# names, those packages), only when one of them is missing, so running it
# again costs nothing. It is the one step that needs root: as another user
# it asks sudo, and only when something is missing.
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
  locales
)
# The tests run in the program's own locale too (scripts/test.sh).
locale=fr_FR.UTF-8
if (($#)); then
  packages=("$@")
  locale=""
fi

# Runs a command as root: directly, or through sudo for another user.
as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "$1 demande les droits de root, et sudo est absent : lancez « bash scripts/deps.sh » en root." >&2
    exit 1
  fi
}

missing=()
for p in "${packages[@]}"; do
  # Installed, or installed with its triggers still to run (another apt
  # at work): either way nothing to install.
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -Eq "install ok (installed|triggers-pending|triggers-awaited)"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installation des paquets manquants : ${missing[*]}"
  # Another program's apt or dpkg (unattended upgrades) may hold the lock:
  # wait for it rather than fail.
  as_root apt-get -o DPkg::Lock::Timeout=600 update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi

# locale -a writes fr_FR.utf8 (grep reads it all: no broken pipe).
if [[ -n $locale ]] && ! locale -a | grep -ix "${locale/UTF-8/utf8}" >/dev/null; then
  echo "Création de la locale $locale"
  as_root sed -i "s/^# *\($locale UTF-8\)/\1/" /etc/locale.gen
  grep -qx "$locale UTF-8" /etc/locale.gen || echo "$locale UTF-8" | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen
fi
