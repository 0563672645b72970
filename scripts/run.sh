#!/usr/bin/env bash
# Builds the program and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake --preset default
cmake --build --preset default
if [[ -x build/bin/qorvan-dererezi ]]; then
  exec build/bin/qorvan-dererezi
fi
exec build/bin/dererezi --help
