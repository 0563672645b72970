#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the source and binary packages with scripts/package.sh
# (dpkg-buildpackage) into a folder of its own, then checks them as the
# archive and a user would: lintian --pedantic on the .changes with no
# error or warning that the packages do not override with a reason,
# hardening-check on every ELF file, no build path in any file, apt install
# in order, the installed menu entry, manuals, help page, library and
# pkg-config file, and a purge that leaves nothing.
#   package_test.sh CMAKE SOURCE_DIR BUILD_DIR APP_ID
set -uo pipefail

cmake=$1 source=$2 build=$3 app_id=$4
work=$(mktemp -d)
packages=(libqvcmd2 libqvcmd-dev qorvan-dererezi)
SUDO=""
[[ $(id -u) -eq 0 ]] || SUDO=sudo
apt() { DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 -y -q "$@"; }
purge() { apt purge "${packages[@]}" >>"$work/apt.log" 2>&1; }
cleanup() {
  dpkg-query -W qorvan-dererezi libqvcmd-dev libqvcmd2 >/dev/null 2>&1 && purge
  rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }
die() { echo "ÉCHEC : $*" >&2; exit 1; }

# The tests ran in this build already: the package build leaves them out
# (nocheck) unless DEB_BUILD_OPTIONS says otherwise.
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-nocheck}
bash "$source/scripts/package.sh" "$build" >"$work/build.log" 2>&1 || { tail -n 40 "$work/build.log" >&2; die "package.sh"; }
version=$(cd "$source" && dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
deb() { echo "$build/$1_${version}_$arch.deb"; }
for pkg in "${packages[@]}" libqvcmd2-dbgsym qorvan-dererezi-dbgsym; do
  [[ -f $(deb "$pkg") ]] || die "$(basename "$(deb "$pkg")") absent"
done
changes=$build/qorvan-dererezi_${version}_$arch.changes
[[ -f $build/qorvan-dererezi_$version.dsc && -f $changes ]] || die "paquet source absent"

# Every override says why, on the comment line just above it.
for overrides in "$source"/debian/*lintian-overrides "$source"/debian/source/lintian-overrides; do
  [[ -f $overrides ]] || continue
  awk '!/^#/ && NF && prev !~ /^# ./ {print FILENAME ": " $0 " sans raison"; bad=1} {prev=$0} END {exit bad}' \
    "$overrides" >&2 || fail "surcharge lintian sans raison"
done
lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$changes" >"$work/lintian.log" 2>&1 ||
  fail "lintian : $(cat "$work/lintian.log")"
grep -E '^[EW]: ' "$work/lintian.log" >&2 && fail "lintian signale des erreurs ou des avertissements"
sed 's/^/lintian : /' "$work/lintian.log"

# The fields a user and apt see.
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
[[ $(field libqvcmd-dev Depends) == "libqvcmd2 (= $version), qt6-base-dev (>= 6.4)" ]] ||
  fail "libqvcmd-dev Depends : $(field libqvcmd-dev Depends)"
for dep in "libqvcmd2 (>= 1.0.0)" libqt6widgets6 qt6-qpa-plugins libdeflate0; do
  [[ $(field qorvan-dererezi Depends) == *"$dep"* ]] || fail "qorvan-dererezi Depends sans $dep : $(field qorvan-dererezi Depends)"
done
control_file() { dpkg-deb --ctrl-tarfile "$(deb "$1")" | tar -xO "./$2" 2>/dev/null; }
[[ $(control_file libqvcmd2 triggers) == *"activate-noawait ldconfig"* ]] || fail "libqvcmd2 sans déclencheur ldconfig"
[[ $(control_file libqvcmd2 shlibs) == "libQVcmd 2 libqvcmd2 (>= 1.0.0)" ]] || fail "libqvcmd2 : shlibs"
[[ $(control_file libqvcmd2 symbols) == *"Build-Depends-Package: libqvcmd-dev"* ]] || fail "libqvcmd2 : symbols"

# Debian's hardening flags reached every program and library. A library's
# only fortifiable calls may be memmove of sizes known at run time (Qt's
# containers), which hardening-check counts as unprotected: for libraries
# the compile commands show _FORTIFY_SOURCE instead. Control-flow marking
# is not asked for: Debian 12's own start files (Scrt1.o, crti.o) carry no
# IBT/SHSTK note, so no program linked on it can be marked. No binary, nor
# its debug symbols, names the folder it was built in.
src=$build/qorvan-dererezi-$version
for pkg in "${packages[@]}" libqvcmd2-dbgsym qorvan-dererezi-dbgsym; do
  dpkg-deb -x "$(deb "$pkg")" "$work/root"
done
grep -rlF "$src" "$work/root" >&2 && fail "le dossier de construction figure dans les paquets"
while IFS= read -r -d '' elf; do
  [[ $(file -b "$elf") == ELF* && $elf != */debug/* ]] || continue
  nofortify=()
  [[ $elf == *.so* ]] && nofortify=(--nofortify)
  out=$(hardening-check --nocfprotection "${nofortify[@]}" "$elf" 2>&1) || fail "hardening-check : $out"
  [[ $(readelf -d "$elf") != *RUNPATH* && $(readelf -d "$elf") != *RPATH* ]] || fail "${elf#"$work"/root} porte un RUNPATH"
done < <(find "$work/root" -type f -print0)
unfortified=$(grep '"command"' "$src"/obj-*/compile_commands.json | grep -vc -- '-D_FORTIFY_SOURCE=')
((unfortified == 0)) || fail "$unfortified fichier(s) compilé(s) sans _FORTIFY_SOURCE"

# The program's documents are the program's, compressed; the help page F1
# finds is plain HTML.
for f in side-file.md.gz other-programs.md.gz performance.md.gz; do
  [[ -f $work/root/usr/share/doc/qorvan-dererezi/$f ]] || fail "qorvan-dererezi sans $f"
done
[[ -z $(dpkg-deb -c "$(deb libqvcmd-dev)" | grep -E 'side-file|other-programs|performance|windows\.md') ]] ||
  fail "libqvcmd-dev porte les documents du programme"
[[ -f $work/root/usr/share/qorvan-dererezi/aide.htm ]] || fail "page d'aide absente"
[[ $(grep '^prefix=' "$work"/root/usr/lib/*/pkgconfig/QVcmd.pc) == prefix=/usr ]] || fail "QVcmd.pc : préfixe"

# Installed in order, as apt would take them from an archive.
purge
for pkg in "${packages[@]}"; do
  apt install "$(deb "$pkg")" >>"$work/apt.log" 2>&1 || { tail -n 20 "$work/apt.log" >&2; die "apt-get install $pkg"; }
done
desktop=/usr/share/applications/$app_id.desktop
[[ $(grep '^MimeType=' "$desktop") == "MimeType=application/x-qorvan-part;" ]] ||
  fail "types MIME du menu : $(grep '^MimeType=' "$desktop")"
# The desktop's cache names the program for the part type and nothing else.
claimed=$(grep -F "$app_id.desktop" /usr/share/applications/mimeinfo.cache 2>/dev/null | cut -d= -f1)
[[ $claimed == application/x-qorvan-part ]] || fail "le programme est associé à : $claimed"
[[ -f /usr/share/mime/application/x-qorvan-part.xml ]] || fail "type application/x-qorvan-part non enregistré"
# Read whole: grep -q would stop reading at the match, and the pipe's
# writer dying of SIGPIPE would fail the line under pipefail.
[[ $(ldconfig -p) == *"libQVcmd.so.2 "* ]] || fail "libQVcmd.so.2 absente du cache de ldconfig"
[[ $(man -w dererezi 2>&1) == */man1/dererezi.1.gz ]] || fail "man dererezi : $(man -w dererezi 2>&1)"
[[ $(man -L fr -w qorvan-dererezi 2>&1) == */fr/man1/qorvan-dererezi.1.gz ]] ||
  fail "man français : $(man -L fr -w qorvan-dererezi 2>&1)"
/usr/bin/dererezi --version | grep -q 'licence MIT' || fail "dererezi --version"
/usr/bin/qorvan-dererezi --version | grep -q 'licence MIT' || fail "qorvan-dererezi --version"

# The example the -dev package ships, as a developer finds it.
for f in CMakeLists.txt main.cpp; do
  [[ -f /usr/share/doc/libqvcmd-dev/examples/consumer/$f ]] || fail "exemple $f absent"
done

# The source package's own tests (debian/tests) on the installed packages:
# a round trip with dererezi, the window started offscreen, programs built
# on the library with CMake and with pkg-config.
bash "$source/scripts/deps.sh" autopkgtest >>"$work/apt.log" 2>&1 || fail "installation d'autopkgtest"
autopkgtest --no-built-binaries "$build/qorvan-dererezi-$version/" -- null >"$work/autopkgtest.log" 2>&1 ||
  fail "autopkgtest : $(tail -n 30 "$work/autopkgtest.log")"
grep -E '^(roundtrip|window|consumer) ' "$work/autopkgtest.log" | sed 's/^/autopkgtest : /'

# Purged, nothing of the packages stays.
purge || fail "apt-get purge"
for path in /usr/bin/qorvan-dererezi /usr/bin/dererezi /usr/include/qvcmd "$desktop" \
  /usr/share/doc/libqvcmd2 /usr/share/doc/libqvcmd-dev /usr/share/doc/qorvan-dererezi /usr/share/qorvan-dererezi; do
  [[ ! -e $path ]] || fail "$path reste après la purge"
done
compgen -G "/usr/lib/*/libQVcmd*" >/dev/null && fail "libQVcmd reste après la purge"
grep -qF "$app_id" /usr/share/applications/mimeinfo.cache 2>/dev/null && fail "le cache des types nomme encore le programme"
((failures == 0))
