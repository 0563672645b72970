#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer in a Wine prefix of its own: a silent per-machine install
# (/S), the installed files and keys, the installed dererezi.exe splitting a
# file and the installed window answering --version; then a silent
# uninstall, after which no file and no key of the product is left:
# drive C: and the registry are as they were before the install.
#
#   installer_test.sh SETUP.EXE LIST WORK_FOLDER
set -euo pipefail
setup=$1 list=$2 work=$3
wine=${QORVAN_WINE:-/usr/lib/wine/wine64}
wineserver=${QORVAN_WINESERVER:-/usr/lib/wine/wineserver}

failures=0
fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work"
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
mkdir -p "$WINEPREFIX"
trap '"$wineserver" -k 2>/dev/null || true' EXIT
"$wine" wineboot --init >/dev/null 2>&1 </dev/null
"$wineserver" -w

drive_c=$WINEPREFIX/drive_c
# What Wine itself keeps changing (its own folders, temporary files) is left
# out of the comparison.
files_state() {
  (cd "$drive_c" && find . -mindepth 1 \( -path ./windows -o -path './users/*/Temp' -o -path './users/*/AppData/Local/Temp' \) -prune -o -print | LC_ALL=C sort)
}
# The keys of the registry where an installer puts things (file types,
# programs list) and any that names the product, without the times Wine
# writes beside them. Wine's own keys elsewhere come and go by themselves.
keys_state() {
  cat "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" | grep -a '^\[' | sed 's/\] [0-9]*$/]/' |
    grep -a -i -e 'Software\\\\Classes\\\\' -e 'CurrentVersion\\\\Uninstall' -e qorvan -e dererezi |
    grep -a -v 'Classes\\\\Local Settings' | LC_ALL=C sort
}
before_files=$(files_state)
before_keys=$(keys_state)

echo "== installation silencieuse"
"$wine" "$setup" /S || fail "l'installation finit en erreur"
"$wineserver" -w
install_dir="$drive_c/Program Files/Qorvan Dererezi"
[[ -d $install_dir ]] || { fail "pas de dossier $install_dir"; exit 1; }
diff <(cd "$install_dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) \
  <( (cat "$list"; echo uninstall.exe) | LC_ALL=C sort) || fail "fichiers installés différents de la liste"
shortcut=$(cd "$drive_c" && find . -name 'Qorvan Dererezi.lnk' -path '*Start Menu/Programs*')
[[ -n $shortcut ]] || fail "pas de raccourci dans le menu Démarrer"

reg_value() { # KEY VALUE: the value's data as reg query prints it
  "$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^  /, ""); print }'
}
reg_default() {
  "$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r' | awk '$1 == "(Default)" { $1 = ""; $2 = ""; sub(/^  /, ""); print }'
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QorvanDererezi'
[[ $(reg_value "$uninstall_key" DisplayName) == "Qorvan Dererezi" ]] || fail "programme absent de la liste des programmes"
[[ $(reg_value "$uninstall_key" UninstallString) == '"C:\Program Files\Qorvan Dererezi\uninstall.exe" /AllUsers' ]] ||
  fail "UninstallString : $(reg_value "$uninstall_key" UninstallString)"
verb='HKLM\Software\Classes\SystemFileAssociations\.001\shell\QorvanDererezi'
[[ $(reg_default "$verb") == "Ouvrir avec Qorvan Dererezi" ]] || fail "verbe « Ouvrir avec » : $(reg_default "$verb")"
[[ $(reg_default "$verb\\command") == '"C:\Program Files\Qorvan Dererezi\qorvan-dererezi.exe" "%1"' ]] ||
  fail "commande du verbe : $(reg_default "$verb\\command")"
# No other type taken: .001's own default is untouched, and nothing of ours
# hangs under any other extension.
[[ -z $(reg_default 'HKLM\Software\Classes\.001') ]] || fail ".001 a maintenant un programme par défaut"
other=$(keys_state | grep -i 'qorvan' | grep -v -i -e 'SystemFileAssociations\\\\\.001\\\\shell\\\\QorvanDererezi' \
  -e 'Applications\\\\qorvan-dererezi\.exe' -e 'Uninstall\\\\QorvanDererezi' || true)
[[ -z $other ]] || fail "clés inattendues : $other"

echo "== programmes installés"
mkdir -p "$work/data"
head -c 300000 /dev/urandom >"$work/data/essai.bin"
out=$(cd "$work/data" && "$wine" "C:\\Program Files\\Qorvan Dererezi\\dererezi.exe" split essai.bin --size 100 | tr -d '\r') ||
  fail "dererezi.exe installé : split en erreur"
[[ ${out%%$'\n'*} == "Découpage Terminé. Qorvan Technology " ]] || fail "split : $out"
[[ -f $work/data/essai.001 && -f $work/data/essai.003 && ! -e $work/data/essai.004 ]] || fail "parties : $(ls "$work/data")"
version=$("$wine" "C:\\Program Files\\Qorvan Dererezi\\qorvan-dererezi.exe" --version | tr -d '\r') ||
  fail "qorvan-dererezi.exe installé ne démarre pas"
[[ $version == *1.0* ]] || fail "qorvan-dererezi.exe --version : $version"

echo "== désinstallation silencieuse"
# The uninstaller copies itself out of the folder and runs from there:
# wineserver -w waits for that copy too.
"$wine" "C:\\Program Files\\Qorvan Dererezi\\uninstall.exe" /S || fail "la désinstallation finit en erreur"
"$wineserver" -w
after_files=$(files_state)
after_keys=$(keys_state)
[[ $before_files == "$after_files" ]] || fail "fichiers restés ou ajoutés :
$(diff <(echo "$before_files") <(echo "$after_files"))"
[[ $before_keys == "$after_keys" ]] || fail "clés restées ou ajoutées :
$(diff <(echo "$before_keys") <(echo "$after_keys"))"

echo "installer_test.sh : $failures échec(s)"
((failures == 0))
