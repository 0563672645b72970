#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian source package and the binary packages with
# dpkg-buildpackage, from a copy of the working tree in
# OUT_DIR/qorvan-dererezi-VERSION, and leaves the .dsc, .tar.xz, .debs,
# .buildinfo and .changes in OUT_DIR (build-deb/ by default). The version
# is debian/changelog's. DEB_BUILD_OPTIONS is honoured (nocheck, nostrip,
# noopt, parallel=N; parallel defaults to the number of processors).
#   bash scripts/package.sh [OUT_DIR]
#   apt-get install ./build-deb/libqvcmd2_1.0.0_amd64.deb ./build-deb/qorvan-dererezi_1.0.0_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD

bash scripts/deps.sh dpkg-dev debhelper devscripts lintian
profiles=()
if [[ " ${DEB_BUILD_OPTIONS:-} " == *" nocheck "* ]]; then
  profiles=(-Pnocheck)
fi
# The build dependencies of debian/control, installed only when missing.
if ! dpkg-checkbuilddeps "${profiles[@]}" >/dev/null 2>&1; then
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO=sudo
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 build-dep -y \
    --no-install-recommends "${profiles[@]}" "$top"
fi

out=${1:-build-deb}
mkdir -p "$out"
out=$(cd "$out" && pwd)
version=$(dpkg-parsechangelog -S Version)
src=$out/qorvan-dererezi-$version
rm -rf "$src"
rm -f "$out"/qorvan-dererezi_"$version"* "$out"/libqvcmd*_"$version"_*
mkdir -p "$src"
# The tracked and the new files of the working tree, as they are now; no
# build folder, no .git.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [[ -e $f ]] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$src"
else
  tar --exclude='./build*' --exclude=./.git -cf - . | tar -xf - -C "$src"
fi

if [[ " ${DEB_BUILD_OPTIONS:-} " != *" parallel="* ]]; then
  export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }parallel=$(nproc)"
fi
(cd "$src" && dpkg-buildpackage -us -uc "${profiles[@]}")
ls "$out"/*_"$version"*
