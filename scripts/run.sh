#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the program and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake --preset default
cmake --build --preset default
if [[ -x build/bin/qorvan-dererezi ]]; then
  # Over SSH or on a console there is no display to open the window on.
  if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} && -z ${QT_QPA_PLATFORM:-} ]]; then
    echo "run.sh : aucun affichage graphique (ni DISPLAY ni WAYLAND_DISPLAY), la fenêtre ne peut pas s'ouvrir ;" \
      "lancez ce script depuis un bureau, ou utilisez l'outil en ligne de commande build/bin/dererezi" \
      "(build/bin/dererezi --help)." >&2
    exit 1
  fi
  # The program itself says so when the display named does not answer.
  exec build/bin/qorvan-dererezi
fi
exec build/bin/dererezi --help
