#!/usr/bin/env bash
# Builds the three Debian packages in build-deb/ (Release, installed under
# /usr, with Debian's hardening flags):
#   bash scripts/package.sh
#   apt-get install ./build-deb/libqvcmd2_1.0.0-1_amd64.deb ./build-deb/qorvan-dererezi_1.0.0-1_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/deps.sh

cmake --preset package
cmake --build --preset package
bash scripts/make-debs.sh build-deb build-deb
