#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The built packages as the archive checks them, without installing them:
# lintian --pedantic on the .changes with no error or warning that the
# packages do not override with a reason, the fields apt sees,
# hardening-check on every ELF file, no build folder in any file, the
# documents in their package. scripts/test-package.sh runs it.
#   package-checks.sh SOURCE_DIR OUT_DIR VERSION ARCH
set -uo pipefail

source=$1 build=$2 version=$3 arch=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
packages=(libqvcmd2 libqvcmd-dev qorvan-dererezi)
failures=0
fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }
deb() { echo "$build/$1_${version}_$arch.deb"; }
changes=$build/qorvan-dererezi_${version}_$arch.changes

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

((failures == 0))
