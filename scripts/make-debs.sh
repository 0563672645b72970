#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the Debian packages libqvcmd2, libqvcmd-dev and qorvan-dererezi
# from a build configured with the "package" preset (installed under /usr,
# dpkg-buildflags), the way debhelper would lay them out: one install
# component per package, stripped, manual pages gzipped, copyright and
# changelog in each doc folder, dependencies from dpkg-shlibdeps, the
# library's shlibs and ldconfig trigger.
#   make-debs.sh BUILD_DIR OUT_DIR
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
debian=$source_dir/packaging/debian
# shellcheck source=/dev/null
. "$build/packaging.env"
if [[ $QORVAN_PREFIX != /usr || $QORVAN_ENGINE_ONLY == ON ]]; then
  echo "make-debs.sh : $build n'est pas une construction complète sous /usr (cmake --preset package)" >&2
  exit 1
fi
version=$QORVAN_VERSION-$QORVAN_DEBIAN_REVISION
arch=$(dpkg --print-architecture)
packages=(libqvcmd2 libqvcmd-dev qorvan-dererezi)

# dpkg-shlibdeps runs from $work and finds the library's shlibs file in
# debian/libqvcmd2/DEBIAN, as in a source package being built.
work=$build/debian-packages
rm -rf "$work"
mkdir -p "$work/debian"
: >"$work/debian/control"

stage() {
  local pkg=$1 root=$work/debian/$1
  DESTDIR=$root cmake --install "$build" --component "$pkg" >/dev/null
  local doc=$root/usr/share/doc/$pkg
  mkdir -p "$doc"
  cp "$debian/copyright" "$doc/copyright"
  gzip -9n <"$debian/changelog" >"$doc/changelog.Debian.gz"
  if [[ -f $debian/$pkg.lintian-overrides ]]; then
    mkdir -p "$root/usr/share/lintian/overrides"
    cp "$debian/$pkg.lintian-overrides" "$root/usr/share/lintian/overrides/$pkg"
  fi
  if [[ -d $root/usr/share/man ]]; then
    find "$root/usr/share/man" -type f -name '*.[1-9]' -exec gzip -9n {} +
  fi
  # As dh_strip and dh_fixperms leave them.
  find "$root" -type d -exec chmod 755 {} +
  find "$root" -type f ! -perm -u+x -exec chmod 644 {} +
  local f
  while IFS= read -r -d '' f; do
    [[ $(file -b "$f") == ELF* ]] || continue
    if [[ $f == *.so* ]]; then
      strip --remove-section=.comment --remove-section=.note --strip-unneeded "$f"
      chmod 644 "$f"
    else
      strip --remove-section=.comment --remove-section=.note "$f"
      chmod 755 "$f"
    fi
  done < <(find "$root" -type f -print0)
  mkdir -p "$root/DEBIAN"
}

elf_files() {
  local f
  find "$work/debian/$1" -path '*/DEBIAN' -prune -o -type f -print | while read -r f; do
    if [[ $(file -b "$f") == ELF* ]]; then echo "$f"; fi
  done
}

control() {
  local pkg=$1 root=$work/debian/$1 shlibs="" files
  files=$(elf_files "$pkg")
  if [[ -n $files ]]; then
    # shellcheck disable=SC2086
    shlibs=$(cd "$work" && dpkg-shlibdeps -O -l"$work/debian/libqvcmd2/usr/$QORVAN_LIBDIR" $files |
      sed -n 's/^shlibs:Depends=//p')
  fi
  local size
  size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
  {
    sed -e "s/\${shlibs:Depends}/$shlibs/" -e "s/\${binary:Version}/$version/" "$debian/$pkg.control" |
      sed -e "/^Package:/a Version: $version\nArchitecture: $arch\nInstalled-Size: $size"
  } >"$root/DEBIAN/control"
  (cd "$root" && find . -path ./DEBIAN -prune -o -type f -printf '%P\0' | LC_ALL=C sort -z |
    xargs -0 md5sum) >"$root/DEBIAN/md5sums"
  chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
}

for pkg in "${packages[@]}"; do
  stage "$pkg"
done
# The soname's package, at least this version: 2.x keeps its binary
# interface.
echo "libQVcmd 2 libqvcmd2 (>= $QORVAN_VERSION)" >"$work/debian/libqvcmd2/DEBIAN/shlibs"
# And the finer symbols file, every symbol of this first release at its
# version.
(cd "$work" && dpkg-gensymbols -q -plibqvcmd2 -v"$QORVAN_VERSION" -Pdebian/libqvcmd2 \
  -Odebian/libqvcmd2/DEBIAN/symbols -c0)
sed -i "1a * Build-Depends-Package: libqvcmd-dev" "$work/debian/libqvcmd2/DEBIAN/symbols"
cp "$debian/libqvcmd2.triggers" "$work/debian/libqvcmd2/DEBIAN/triggers"
chmod 644 "$work/debian/libqvcmd2/DEBIAN/"{shlibs,symbols,triggers}
for pkg in "${packages[@]}"; do
  control "$pkg"
  dpkg-deb --root-owner-group -Zxz --build "$work/debian/$pkg" "$out/${pkg}_${version}_$arch.deb" >/dev/null
  echo "$out/${pkg}_${version}_$arch.deb"
done
