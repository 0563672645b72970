#!/usr/bin/env bash
# Builds the Debian package in build-deb/ (Release, installed under /usr):
#   bash scripts/package.sh
#   apt-get install ./build-deb/qorvan-dererezi_1.0.0_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DQORVAN_TESTS=OFF
cmake --build build-deb
(cd build-deb && cpack -G DEB)
ls -1 "$PWD"/build-deb/*.deb
