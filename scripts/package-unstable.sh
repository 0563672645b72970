#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds a source package as Debian's build machines do: in a fresh
# unstable root made by mmdebstrap (buildd variant, the build dependencies
# from the archive), as a normal user, its tests on; then unstable's
# lintian checks it (--pedantic, info tags shown; errors fail, and
# warnings are shown only: unstable's lintian gains tags any day). The
# root is thrown away; the .debs, .buildinfo and lintian's report land
# in OUT_DIR. Needs root and the archive (deb.debian.org).
#   package-unstable.sh DSC OUT_DIR
set -euo pipefail
dsc=$(realpath "$1")
out=$2
mkdir -p "$out"
out=$(realpath "$out")
dsc_name=$(basename "$dsc")
jobs=$(nproc)
# The .dsc and the files it lists, copied into the new root.
mapfile -t files < <(dcmd "$dsc")

# The hooks run in the new root's namespace, with /proc, /sys and /dev
# mounted; chroot "$1" runs a command in it.
# shellcheck disable=SC2016
# An index is taken as valid past its Valid-Until date: a mirror that
# serves a snapshot, or a machine's clock ahead, would refuse it.
# In a mount namespace of its own: the root's /proc, /sys and /dev go with
# it even when it is stopped mid-way (a time limit), never left mounted on
# the host.
unshare --mount --propagation private mmdebstrap --variant=buildd --include=ca-certificates,fakeroot \
  --aptopt='Acquire::Check-Valid-Until "false"' \
  --customize-hook='useradd --root "$1" --create-home --home-dir /home/builder builder' \
  --customize-hook="mkdir -p \"\$1/home/builder/pkg\"" \
  --customize-hook="copy-in ${files[*]} /home/builder/pkg" \
  --customize-hook="chroot \"\$1\" sh -c 'cd /home/builder/pkg && dpkg-source -x $dsc_name src && DEBIAN_FRONTEND=noninteractive apt-get -y -q build-dep ./src'" \
  --customize-hook='chroot "$1" chown -R builder: /home/builder/pkg' \
  --customize-hook="chroot \"\$1\" runuser -u builder -- env HOME=/home/builder DEB_BUILD_OPTIONS=parallel=$jobs sh -c 'cd /home/builder/pkg/src && dpkg-buildpackage -us -uc -b'" \
  --customize-hook="chroot \"\$1\" sh -c 'DEBIAN_FRONTEND=noninteractive apt-get -y -q install --no-install-recommends lintian >/dev/null'" \
  --customize-hook="chroot \"\$1\" runuser -u builder -- sh -c 'cd /home/builder/pkg && lintian --pedantic -I --fail-on error $dsc_name *.changes >lintian.log 2>&1; code=\$?; cat lintian.log; exit \$code'" \
  --customize-hook="chroot \"\$1\" sh -c 'cd /home/builder/pkg && tar -cf /tmp/results.tar *.deb *.buildinfo lintian.log'" \
  --customize-hook="copy-out /tmp/results.tar $out" \
  unstable /dev/null http://deb.debian.org/debian
tar -xf "$out/results.tar" -C "$out" && rm "$out/results.tar"
ls "$out"/*.deb
