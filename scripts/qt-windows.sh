#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Qt 6 for 64-bit Windows (MinGW-w64) from Debian's own qt6-base
# source, at the version of the host Qt whose tools (moc, rcc, uic) the
# cross build uses, and installs it into a cache outside the clone that
# later runs reuse. Only what the project needs: Core, Gui, Widgets, Test,
# the windows and offscreen platform plugins and the windowsvista style.
#
# Prints the install prefix as its last line on stdout; everything else
# goes to stderr. The cache folder is QORVAN_QT_WINDOWS_CACHE, else
# /var/cache/qorvan/qt-windows when it can be written, else
# $XDG_CACHE_HOME/qorvan/qt-windows.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
exec 3>&1 1>&2

bash scripts/deps.sh cmake ninja-build g++-mingw-w64-x86-64-posix dpkg-dev \
  qt6-base-dev qt6-base-dev-tools

version=$(dpkg-query -W -f='${Version}' qt6-base-dev)

# Every option that changes what is built; their hash names the install.
options=(
  -release -shared
  -xplatform win32-g++ -qt-host-path /usr
  -nomake examples -nomake tests -nomake benchmarks -nomake manual-tests
  -nomake minimal-static-tests
  # Debian removes the Wintab header from its source; MinGW lacks the
  # DirectWrite 3 headers.
  -no-feature-tabletevent -no-feature-directwrite3
  # Bundled third-party code: nothing of the build machine's leaks in.
  -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-freetype -qt-harfbuzz
  -no-openssl -no-icu -no-dbus -no-opengl -no-feature-vulkan
  -no-feature-direct2d
  # Modules the project does not use.
  -no-feature-network -no-feature-sql -no-feature-xml
  -no-feature-concurrent -no-feature-printsupport
)
toolchain=$root/cmake/qt-mingw-w64-x86_64.cmake
# The toolchain file and the settings it shares with the project's.
hash=$( (printf '%s\n' "${options[@]}"; cat "$toolchain" "$root/cmake/mingw-w64-common.cmake") |
  sha256sum | cut -c1-12)

source scripts/cachedir.sh
cache=${QORVAN_QT_WINDOWS_CACHE:-$(cache_dir qt-windows)}
prefix=$cache/${version//[^A-Za-z0-9.+-]/_}-$hash
if [[ -f $prefix/.complete ]]; then
  echo "Qt pour Windows déjà construit : $prefix"
  echo "$prefix" >&3
  exit 0
fi

work=$cache/work-$hash
build=$work/build
SECONDS=0

# The source through apt, with a private configuration that adds only a
# deb-src entry for the archive the installed qt6-base-dev came from: the
# machine's own lists stay untouched, and apt checks the signed index and
# the files' hashes as usual.
fetch_source() {
  local archive suite_component suite component apt_dir keyring signed_by=""
  read -r archive suite_component < <(apt-cache madison qt6-base-dev |
    awk -F' [|] ' -v v="$version" '$2 == v && $3 ~ / Packages$/ { split($3, f, " "); print f[1], f[2]; exit }')
  [[ -n ${archive:-} ]] || { echo "qt6-base-dev $version : archive introuvable" >&2; exit 1; }
  suite=${suite_component%%/*}
  component=${suite_component#*/}
  apt_dir=$work/apt
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d" "$work/source"
  keyring=/usr/share/keyrings/debian-archive-keyring.gpg
  [[ -f $keyring ]] && signed_by="[signed-by=$keyring] "
  echo "deb-src ${signed_by}$archive $suite $component" >"$apt_dir/sources.list"
  # apt downloads as the _apt user when it can.
  if [[ $(id -u) -eq 0 ]] && id _apt >/dev/null 2>&1; then
    chown -R _apt "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$work/source"
  fi
  local apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
  )
  apt-get "${apt_options[@]}" update
  (cd "$work/source" && apt-get "${apt_options[@]}" source "qt6-base=$version")
  echo "Source de qt6-base $version : ${SECONDS} s"
}

configure_qt() {
  local source_dir
  source_dir=$(find "$work/source" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
  mkdir -p "$build"
  (cd "$build" && nice "$source_dir/configure" -prefix "$prefix" "${options[@]}" -- \
    -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) \
    >"$work/configure.log" 2>&1 || { tail -n 60 "$work/configure.log"; exit 1; }
}

# A run cut off while compiling (a time limit, a stopped machine) is taken
# up where it stopped; anything earlier starts again from nothing.
if [[ -f $build/build.ninja ]]; then
  echo "Reprise de la construction dans $build"
else
  rm -rf "$work"
  mkdir -p "$work"
  fetch_source
  configure_qt
fi
cd "$build"
echo "Configuration : ${SECONDS} s"
nice cmake --build . --parallel 2 >"$work/build.log" 2>&1 || { tail -n 60 "$work/build.log"; exit 1; }
echo "Construction : ${SECONDS} s"

# Installed beside the final folder, then moved into place: a cut-off run
# never leaves a folder that looks complete.
DESTDIR=$work/stage cmake --install . >"$work/install.log" 2>&1 || { tail -n 30 "$work/install.log"; exit 1; }
rm -rf "$prefix"
mv "$work/stage$prefix" "$prefix"
printf '%s\n' "qt6-base $version" "${options[@]}" >"$prefix/.complete"
cd "$cache"
rm -rf "$work"
echo "Qt pour Windows installé dans $prefix en ${SECONDS} s ($(du -sh "$prefix" | cut -f1))"
echo "$prefix" >&3
