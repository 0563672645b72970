#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix and uses it as a user and as
# another program's developer would:
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR LIBDIR APP_ID [INSTALL_RPATH]
# INSTALL_RPATH is the program's install search path: empty in a build for
# /usr, whose library folder the system searches by itself (a package
# build); the installed programs then find the library through
# LD_LIBRARY_PATH here, as the system would find it there.
set -uo pipefail

cmake=$1 build=$2 source=$3 libdir=$4 app_id=$5 install_rpath=${6:-}
# Under libfaketime (a reproducibility check that moves the clock), stat()
# reads every file's time moved ahead but the times written are kept:
# cmake --install, which copies each file's time, would date the installed
# tree 400 days in the future, and ninja would then configure the consumer
# below again and again. Files keep their true times, as on a machine
# whose clock is ahead.
export NO_FAKE_STAT=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }

# Installed somewhere, then moved: the tree must not depend on where it was
# installed.
"$cmake" --install "$build" --prefix "$work/first" >"$work/install.log" 2>&1 || {
  cat "$work/install.log" >&2
  echo "ÉCHEC : cmake --install" >&2
  exit 1
}
mv "$work/first" "$work/prefix"
prefix=$work/prefix

for f in \
  bin/qorvan-dererezi bin/dererezi \
  "$libdir/libQVcmd.so.2" "$libdir/libQVcmd.so" \
  include/qvcmd/qorvancmd.h include/qvcmd/qvcmd_export.h \
  "$libdir/cmake/QVcmd/QVcmdConfig.cmake" "$libdir/cmake/QVcmd/QVcmdConfigVersion.cmake" \
  "$libdir/cmake/QVcmd/QVcmdTargets.cmake" \
  "share/applications/$app_id.desktop" "share/metainfo/$app_id.metainfo.xml" \
  share/man/man1/dererezi.1 share/man/man1/qorvan-dererezi.1 \
  share/man/fr/man1/dererezi.1 share/man/fr/man1/qorvan-dererezi.1 \
  "$libdir/pkgconfig/QVcmd.pc" "share/icons/hicolor/scalable/apps/$app_id.svg" \
  share/doc/libqvcmd-dev/qvcmd-api.md share/doc/libqvcmd-dev/examples/consumer/main.cpp \
  share/doc/qorvan-dererezi/side-file.md share/qorvan-dererezi/aide.htm \
  share/bash-completion/completions/dererezi "share/mime/packages/$app_id.xml" \
  "share/kio/servicemenus/$app_id.decouper.desktop" "share/kio/servicemenus/$app_id.joindre.desktop" \
  share/nemo/actions/qorvan-dererezi-decouper.nemo_action share/nemo/actions/qorvan-dererezi-joindre.nemo_action \
  "share/qorvan-dererezi/nautilus-scripts/Découper avec Qorvan Dererezi" \
  "share/qorvan-dererezi/nautilus-scripts/Joindre avec Qorvan Dererezi"; do
  [[ -e $prefix/$f ]] || fail "$f absent"
done
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
  if [[ ! -f $icon ]]; then
    fail "icône $size absente"
  elif [[ $(file -b "$icon") != *"PNG image data, $size x $size"* ]]; then
    fail "icône $size : $(file -b "$icon")"
  fi
done
# The desktop reads the part type from the installed package.
if update-mime-database "$prefix/share/mime" 2>"$work/mime.err"; then
  grep -q 'x-qorvan-part' "$prefix/share/mime/globs2" 2>/dev/null || fail "type *.001 absent : $(cat "$work/mime.err")"
else
  fail "update-mime-database : $(cat "$work/mime.err")"
fi

# The file managers' actions. desktop-file-validate reads Dolphin's
# service menus as desktop entries; it knows neither their Type=Service
# (with the keys that go with it) nor all/allfiles, and says only that of
# a sound one. Nemo's actions are key files of their own, checked here.
entry_value() { # FILE GROUP KEY: the key's value in the group
  awk -v group="[$2]" -v key="$3=" '
    /^\[/ { on = ($0 == group); next }
    on && index($0, key) == 1 { print substr($0, length(key) + 1); exit }' "$1"
}
desktop=$prefix/share/applications/$app_id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) || true
[[ -z $out ]] || fail "entrée de menu : $out"
[[ $(entry_value "$desktop" "Desktop Entry" MimeType) == "application/x-qorvan-part;" ]] ||
  fail "l'entrée de menu prend d'autres types que les premières parties"
[[ $(entry_value "$desktop" "Desktop Entry" Actions) == "decouper;joindre;" ]] || fail "entrée de menu sans ses actions"
for action in decouper:Découper joindre:Joindre; do
  option=${action%%:*} label="${action#*:} avec Qorvan Dererezi"
  menu=$prefix/share/kio/servicemenus/$app_id.$option.desktop
  out=$(desktop-file-validate "$menu" 2>&1 | grep -v -e 'but the type is "Service" while this key is only valid' \
    -e 'contains value "all/allfiles" which is an invalid MIME type') || true
  [[ -z $out ]] || fail "menu de Dolphin $option : $out"
  nemo=$prefix/share/nemo/actions/qorvan-dererezi-$option.nemo_action
  [[ $(head -n 1 "$nemo") == "[Nemo Action]" ]] || fail "action de Nemo $option : pas de groupe [Nemo Action]"
  for key in Selection Extensions Quote; do
    [[ -n $(entry_value "$nemo" "Nemo Action" $key) ]] || fail "action de Nemo $option sans $key"
  done
  # The French label and the program's icon everywhere; the command the
  # installed program understands.
  for where in "$desktop|Desktop Action $option|Icon|%f" "$menu|Desktop Action $option|Icon|%U" \
    "$nemo|Nemo Action|Icon-Name|%U"; do
    IFS='|' read -r file group icon code <<<"$where"
    [[ $(entry_value "$file" "$group" "Name[fr]") == "$label" ]] || fail "$(basename "$file") : libellé « $(entry_value "$file" "$group" "Name[fr]") »"
    [[ $(entry_value "$file" "$group" "$icon") == "$app_id" ]] || fail "$(basename "$file") : pas l'icône du programme"
    [[ $(entry_value "$file" "$group" Exec) == "qorvan-dererezi --$option $code" ]] ||
      fail "$(basename "$file") : Exec=$(entry_value "$file" "$group" Exec)"
  done
  script="$prefix/share/qorvan-dererezi/nautilus-scripts/$label"
  [[ -x $script ]] && sh -n "$script" || fail "script de GNOME Files « $label »"
  grep -q -- "qorvan-dererezi --$option " "$script" || fail "script de GNOME Files « $label » : pas de --$option"
done

# Nothing of the build tree in the installed program's search path.
runpath=$(readelf -d "$prefix/bin/qorvan-dererezi" | grep -E 'RUNPATH|RPATH')
if [[ -n $install_rpath ]]; then
  [[ $runpath == *'[$ORIGIN/../'"$libdir"']'* ]] || fail "chemin de recherche : $runpath"
  [[ $(ldd "$prefix/bin/qorvan-dererezi") == *"$prefix/bin/../$libdir/libQVcmd.so.2"* ]] ||
    fail "libQVcmd.so.2 n'est pas prise dans le préfixe : $(ldd "$prefix/bin/qorvan-dererezi" | grep QVcmd)"
else
  [[ -z $runpath ]] || fail "chemin de recherche sous /usr : $runpath"
  export LD_LIBRARY_PATH=$prefix/$libdir
fi

# The library needs no search path of its own (Qt is the system's).
lib_runpath=$(readelf -d "$prefix/$libdir/libQVcmd.so.2" | grep -E 'RUNPATH|RPATH')
[[ -z $lib_runpath ]] || fail "libQVcmd.so.2 porte un chemin de recherche : $lib_runpath"
# pkg-config finds the moved prefix from the .pc file's own place.
pc_flags=$(PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig pkg-config --cflags --libs QVcmd 2>&1)
pc_include=$(grep -oE -- '-I[^ ]*' <<<"$pc_flags" | head -n 1)
[[ $(realpath -m "${pc_include#-I}") == "$(realpath "$prefix/include")" && $pc_flags == *-lQVcmd* &&
  $pc_flags == *-lQt6Widgets* ]] || fail "pkg-config QVcmd : $pc_flags"

# The installed program starts and keeps running until stopped.
export QT_QPA_PLATFORM=offscreen
head -c 1000 /dev/urandom >"$work/essai.bin"
for args in "" "$work" "--decouper $work/essai.bin" "--joindre"; do
  timeout 3 "$prefix/bin/qorvan-dererezi" $args >"$work/out" 2>&1
  code=$?
  [[ $code -eq 124 ]] || fail "qorvan-dererezi $args s'est arrêté (code $code) : $(cat "$work/out")"
done
version=$("$prefix/bin/qorvan-dererezi" --version)
grep -q '^qorvan-dererezi 1\.0\.0' <<<"$version" || fail "--version : $version"
grep -q 'licence MIT' <<<"$version" || fail "--version sans la licence : $version"

# The installed dererezi splits and joins a file back, byte for byte.
mkdir "$work/data"
head -c 300000 /dev/urandom >"$work/data/film.avi"
cp "$work/data/film.avi" "$work/original"
"$prefix/bin/dererezi" split "$work/data/film.avi" --size 100 >/dev/null || fail "split"
rm "$work/data/film.avi"
"$prefix/bin/dererezi" join "$work/data/film.001" >/dev/null || fail "join"
cmp -s "$work/original" "$work/data/film_Qorvan.avi" || fail "le fichier rassemblé diffère"

# Another program builds against the installed library with find_package.
consumer=$work/consumer
"$cmake" -S "$source/tests/consumer" -B "$consumer" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/consumer.log" 2>&1 &&
  "$cmake" --build "$consumer" >>"$work/consumer.log" 2>&1 || {
  cat "$work/consumer.log" >&2
  fail "le programme extérieur ne se construit pas"
}
if [[ -x $consumer/qvcmd-consumer ]]; then
  out=$("$consumer/qvcmd-consumer" 2>/dev/null)
  # Caption, CellDefault (the resting look of Default_), one click.
  [[ $out == "Essai 4 1" ]] || fail "programme extérieur : « $out »"
fi
# A 3.x library is not what is installed.
if "$cmake" -S "$source/tests/consumer" -B "$work/consumer3" -G Ninja \
  -DCMAKE_PREFIX_PATH="$prefix" -DQVCMD_WANTED=3.0 >/dev/null 2>&1; then
  fail "find_package(QVcmd 3.0) a trouvé la 2.x"
fi

((failures == 0)) || exit 1
echo "installation vérifiée dans $prefix"
