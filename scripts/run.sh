#!/usr/bin/env bash
# Builds the program and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
if [[ -x build/bin/qorvan-dererezi ]]; then
  exec build/bin/qorvan-dererezi
fi
exec build/bin/dererezi --help
