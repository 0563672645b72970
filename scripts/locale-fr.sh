#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the French locale (fr_FR.UTF-8), this program's own, available for
# the tests that run in it; does nothing when it is there already.
set -euo pipefail
[[ $(locale -a) == *fr_FR.utf8* ]] && exit 0
bash "$(dirname "$0")/deps.sh" locales
SUDO=""
[[ $(id -u) -eq 0 ]] || SUDO=sudo
$SUDO sed -i 's/^# *\(fr_FR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
$SUDO locale-gen
