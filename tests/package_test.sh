#!/usr/bin/env bash
# Builds the three Debian packages as scripts/package.sh does (the
# "package" preset, in a build folder of its own), then checks them as the
# archive and a user would: lintian --pedantic with no error or warning
# that the packages do not override with a reason, hardening-check on every
# ELF file, apt install in order, the installed menu entry, manuals,
# library and pkg-config file, and a purge that leaves nothing.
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

(cd "$source" && "$cmake" --preset package -B "$build" >"$work/build.log" 2>&1 &&
  "$cmake" --build "$build" >>"$work/build.log" 2>&1) || { tail -n 40 "$work/build.log" >&2; die "construction"; }
debs=$build/debs
rm -rf "$debs"
bash "$source/scripts/make-debs.sh" "$build" "$debs" >"$work/debs.log" 2>&1 || { cat "$work/debs.log" >&2; die "make-debs.sh"; }
deb() { echo "$debs/$1_1.0.0-1_$(dpkg --print-architecture).deb"; }
for pkg in "${packages[@]}"; do
  [[ -f $(deb "$pkg") ]] || die "$(basename "$(deb "$pkg")") absent"
done

# Every override says why, on the comment line just above it.
for overrides in "$source"/packaging/debian/*.lintian-overrides; do
  [[ -f $overrides ]] || continue
  awk '!/^#/ && NF && prev !~ /^# ./ {print FILENAME ": " $0 " sans raison"; bad=1} {prev=$0} END {exit bad}' \
    "$overrides" >&2 || fail "surcharge lintian sans raison"
done
lintian --pedantic --fail-on error,warning --tag-display-limit 0 "$debs"/*.deb >"$work/lintian.log" 2>&1 ||
  fail "lintian : $(cat "$work/lintian.log")"
grep -E '^[EW]: ' "$work/lintian.log" >&2 && fail "lintian signale des erreurs ou des avertissements"
sed 's/^/lintian : /' "$work/lintian.log"

# The fields a user and apt see.
field() { dpkg-deb -f "$(deb "$1")" "$2"; }
[[ $(field libqvcmd-dev Depends) == "libqvcmd2 (= 1.0.0-1), qt6-base-dev" ]] ||
  fail "libqvcmd-dev Depends : $(field libqvcmd-dev Depends)"
for dep in "libqvcmd2 (>= 1.0.0)" libqt6widgets6 qt6-qpa-plugins; do
  [[ $(field qorvan-dererezi Depends) == *"$dep"* ]] || fail "qorvan-dererezi Depends sans $dep : $(field qorvan-dererezi Depends)"
done
[[ $(dpkg-deb --ctrl-tarfile "$(deb libqvcmd2)" | tar -xO ./triggers 2>/dev/null) == "activate-noawait ldconfig" ]] ||
  fail "libqvcmd2 sans déclencheur ldconfig"
[[ $(dpkg-deb --ctrl-tarfile "$(deb libqvcmd2)" | tar -xO ./shlibs 2>/dev/null) == "libQVcmd 2 libqvcmd2 (>= 1.0.0)" ]] ||
  fail "libqvcmd2 : shlibs"

# Debian's hardening flags reached every program and library. A library's
# only fortifiable calls may be memmove of sizes known at run time (Qt's
# containers), which hardening-check counts as unprotected: for libraries
# the compile commands show _FORTIFY_SOURCE instead. Control-flow marking
# is not asked for: Debian 12's own start files (Scrt1.o, crti.o) carry no
# IBT/SHSTK note, so no program linked on it can be marked.
for pkg in "${packages[@]}"; do
  dpkg-deb -x "$(deb "$pkg")" "$work/root"
done
while IFS= read -r -d '' elf; do
  [[ $(file -b "$elf") == ELF* ]] || continue
  nofortify=()
  [[ $elf == *.so* ]] && nofortify=(--nofortify)
  out=$(hardening-check --nocfprotection "${nofortify[@]}" "$elf" 2>&1) || fail "hardening-check : $out"
  [[ $(readelf -d "$elf") != *RUNPATH* && $(readelf -d "$elf") != *RPATH* ]] || fail "${elf#"$work"/root} porte un RUNPATH"
done < <(find "$work/root" -type f -print0)
unfortified=$(grep '"command"' "$build/compile_commands.json" | grep -vc -- '-D_FORTIFY_SOURCE=')
((unfortified == 0)) || fail "$unfortified fichier(s) compilé(s) sans _FORTIFY_SOURCE"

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
ldconfig -p | grep -q 'libQVcmd\.so\.2 ' || fail "libQVcmd.so.2 absente du cache de ldconfig"
[[ $(man -w dererezi 2>&1) == */man1/dererezi.1.gz ]] || fail "man dererezi : $(man -w dererezi 2>&1)"
[[ $(man -L fr -w qorvan-dererezi 2>&1) == */fr/man1/qorvan-dererezi.1.gz ]] ||
  fail "man français : $(man -L fr -w qorvan-dererezi 2>&1)"
/usr/bin/dererezi --version | grep -q 'licence MIT' || fail "dererezi --version"
/usr/bin/qorvan-dererezi --version | grep -q 'licence MIT' || fail "qorvan-dererezi --version"

# Another program, from the example the -dev package ships, built with
# pkg-config and with the CMake package.
example=/usr/share/doc/libqvcmd-dev/examples/consumer
export QT_QPA_PLATFORM=offscreen
# shellcheck disable=SC2046
if g++ -std=c++17 -o "$work/consumer" "$example/main.cpp" $(pkg-config --cflags --libs QVcmd) 2>"$work/gcc.log"; then
  [[ $("$work/consumer" 2>/dev/null) == "Essai 4 1" ]] || fail "programme construit avec pkg-config : $("$work/consumer" 2>&1)"
else
  fail "g++ \$(pkg-config --cflags --libs QVcmd) : $(cat "$work/gcc.log")"
fi
if "$cmake" -S "$example" -B "$work/cmake-consumer" -G Ninja >"$work/cmake.log" 2>&1 &&
  "$cmake" --build "$work/cmake-consumer" >>"$work/cmake.log" 2>&1; then
  [[ $("$work/cmake-consumer/qvcmd-consumer" 2>/dev/null) == "Essai 4 1" ]] || fail "programme construit avec find_package"
else
  fail "find_package(QVcmd) : $(tail -n 20 "$work/cmake.log")"
fi

# Purged, nothing of the packages stays.
purge || fail "apt-get purge"
for path in /usr/bin/qorvan-dererezi /usr/bin/dererezi /usr/include/qvcmd "$desktop" \
  /usr/share/doc/libqvcmd2 /usr/share/doc/libqvcmd-dev /usr/share/doc/qorvan-dererezi; do
  [[ ! -e $path ]] || fail "$path reste après la purge"
done
compgen -G "/usr/lib/*/libQVcmd*" >/dev/null && fail "libQVcmd reste après la purge"
grep -qF "$app_id" /usr/share/applications/mimeinfo.cache 2>/dev/null && fail "le cache des types nomme encore le programme"
((failures == 0))
