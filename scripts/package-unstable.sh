#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a source package as Debian's build machines do: in a fresh
# unstable root made by mmdebstrap (buildd variant, the build dependencies
# from the archive), as a normal user, its tests on. The root is thrown
# away; the .debs and the build log land in OUT_DIR. Needs root and the
# archive (deb.debian.org).
#   package-unstable.sh DSC OUT_DIR
set -euo pipefail
dsc=$(realpath "$1")
out=$2
mkdir -p "$out"
out=$(realpath "$out")
src=$(mktemp -d)
trap 'rm -rf "$src"' EXIT
dcmd cp "$dsc" "$src/"
dsc_name=$(basename "$dsc")
jobs=$(nproc)

# The hooks run in the new root's namespace, with /proc, /sys and /dev
# mounted; chroot "$1" runs a command in it.
# shellcheck disable=SC2016
mmdebstrap --variant=buildd --include=ca-certificates,fakeroot \
  --customize-hook='useradd --root "$1" --create-home --home-dir /home/builder builder' \
  --customize-hook="mkdir -p \"\$1/home/builder/pkg\"" \
  --customize-hook="copy-in $src/. /home/builder/pkg" \
  --customize-hook='chroot "$1" chown -R builder: /home/builder/pkg' \
  --customize-hook="chroot \"\$1\" sh -c 'cd /home/builder/pkg && dpkg-source -x $dsc_name src && DEBIAN_FRONTEND=noninteractive apt-get -y -q build-dep ./src'" \
  --customize-hook="chroot \"\$1\" runuser -u builder -- env DEB_BUILD_OPTIONS=parallel=$jobs sh -c 'cd /home/builder/pkg/src && dpkg-buildpackage -us -uc -b'" \
  --customize-hook="chroot \"\$1\" sh -c 'cd /home/builder/pkg && tar -cf /tmp/results.tar *.deb *.buildinfo'" \
  --customize-hook="copy-out /tmp/results.tar $out" \
  unstable /dev/null http://deb.debian.org/debian
tar -xf "$out/results.tar" -C "$out" && rm "$out/results.tar"
ls "$out"/*.deb
