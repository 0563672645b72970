#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer in a Wine prefix of its own, per-machine then per-user: a
# silent install (/S), the installed files and keys, the installed
# dererezi.exe splitting a file and the installed window answering
# --version; then a silent uninstall, after which no file and no key of the
# product is left: drive C: and the registry are as they were before.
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

reg_value() { # KEY VALUE: the value's data as reg query prints it, "" when unset
  { "$wine" reg query "$1" /v "$2" 2>/dev/null || true; } | tr -d '\r' | awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^  /, ""); print }'
}
reg_default() {
  "$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r' | awk '$1 == "(Default)" { $1 = ""; $2 = ""; sub(/^  /, ""); print }'
}

# check_mode MODE HIVE FOLDER ENVIRONMENT [/AddToPath]: a silent install in
# MODE (AllUsers or CurrentUser), its files, shortcut and keys under HIVE,
# the installed programs used from FOLDER (its Windows path), the folder on
# the PATH of the ENVIRONMENT key when asked and only then, a silent
# uninstall, and drive C:, the keys and PATH as they were before.
check_mode() {
  local mode=$1 hive=$2 folder=$3 environment=$4 option=${5:-}
  local path_before
  path_before=$(reg_value "$environment" Path)
  local dir=$drive_c/${folder#C:\\}
  dir=${dir//\\//}
  echo "== installation silencieuse /$mode"
  "$wine" "$setup" /S "/$mode" ${option:+"$option"} || fail "/$mode : l'installation finit en erreur"
  "$wineserver" -w
  [[ -d $dir ]] || { fail "/$mode : pas de dossier $dir"; return; }
  diff <(cd "$dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) \
    <( (cat "$list"; echo uninstall.exe) | LC_ALL=C sort) || fail "/$mode : fichiers installés différents de la liste"
  [[ -n $(cd "$drive_c" && find . -name 'Qorvan Dererezi.lnk' -path '*Start Menu/Programs*') ]] ||
    fail "/$mode : pas de raccourci dans le menu Démarrer"

  local uninstall_key="$hive\Software\Microsoft\Windows\CurrentVersion\Uninstall\QorvanDererezi"
  local verb="$hive\Software\Classes\SystemFileAssociations\.001\shell\QorvanDererezi"
  [[ $(reg_value "$uninstall_key" DisplayName) == "Qorvan Dererezi" ]] || fail "/$mode : absent de la liste des programmes"
  [[ $(reg_value "$uninstall_key" UninstallString) == "\"$folder\\uninstall.exe\" /$mode" ]] ||
    fail "/$mode : UninstallString : $(reg_value "$uninstall_key" UninstallString)"
  [[ $(reg_default "$verb") == "Ouvrir avec Qorvan Dererezi" ]] || fail "/$mode : verbe « Ouvrir avec » : $(reg_default "$verb")"
  [[ $(reg_default "$verb\\command") == "\"$folder\\qorvan-dererezi.exe\" \"%1\"" ]] ||
    fail "/$mode : commande du verbe : $(reg_default "$verb\\command")"
  # No other type taken: .001 itself gets no default program, and nothing
  # of ours hangs anywhere else.
  [[ -z $(reg_default "$hive\\Software\\Classes\\.001") ]] || fail "/$mode : .001 a maintenant un programme par défaut"
  local other
  other=$(keys_state | grep -i 'qorvan' | grep -v -i -e 'SystemFileAssociations\\\\\.001\\\\shell\\\\QorvanDererezi' \
    -e 'Applications\\\\qorvan-dererezi\.exe' -e 'Uninstall\\\\QorvanDererezi' || true)
  [[ -z $other ]] || fail "/$mode : clés inattendues : $other"
  local on_path=no
  [[ ";$(reg_value "$environment" Path);" == *";$folder;"* ]] && on_path=yes
  [[ $on_path == "$([[ -n $option ]] && echo yes || echo no)" ]] ||
    fail "/$mode $option : dossier dans le PATH : $on_path ($(reg_value "$environment" Path))"

  rm -rf "$work/data"
  mkdir -p "$work/data"
  head -c 300000 /dev/urandom >"$work/data/essai.bin"
  local out version
  out=$(cd "$work/data" && "$wine" "$folder\\dererezi.exe" split essai.bin --size 100 | tr -d '\r') ||
    fail "/$mode : dererezi.exe installé : split en erreur"
  [[ ${out%%$'\n'*} == "Découpage Terminé. Qorvan Technology " ]] || fail "/$mode : split : $out"
  [[ -f $work/data/essai.001 && -f $work/data/essai.003 && ! -e $work/data/essai.004 ]] ||
    fail "/$mode : parties : $(ls "$work/data")"
  version=$("$wine" "$folder\\qorvan-dererezi.exe" --version | tr -d '\r') ||
    fail "/$mode : qorvan-dererezi.exe installé ne démarre pas"
  [[ $version == *1.0* ]] || fail "/$mode : qorvan-dererezi.exe --version : $version"

  echo "== désinstallation silencieuse /$mode"
  # As the system's programs list runs it. The uninstaller copies itself
  # out of the folder and runs from there: wineserver -w waits for that
  # copy too.
  local quiet uninstaller arguments
  quiet=$(reg_value "$uninstall_key" QuietUninstallString)
  uninstaller=${quiet#\"}
  uninstaller=${uninstaller%%\"*}
  read -ra arguments <<<"${quiet##*\" }"
  [[ $uninstaller == "$folder\\uninstall.exe" && " ${arguments[*]} " == *" /S "* ]] ||
    fail "/$mode : QuietUninstallString : $quiet"
  "$wine" "$uninstaller" "${arguments[@]}" || fail "/$mode : la désinstallation finit en erreur"
  "$wineserver" -w
  local after_files after_keys
  after_files=$(files_state)
  after_keys=$(keys_state)
  [[ $before_files == "$after_files" ]] || fail "/$mode : fichiers restés ou ajoutés :
$(diff <(echo "$before_files") <(echo "$after_files"))"
  [[ $before_keys == "$after_keys" ]] || fail "/$mode : clés restées ou ajoutées :
$(diff <(echo "$before_keys") <(echo "$after_keys"))"
  [[ $(reg_value "$environment" Path) == "$path_before" ]] ||
    fail "/$mode : PATH après désinstallation : $(reg_value "$environment" Path) au lieu de $path_before"
}

# The machine's PATH is set, the user's is not: the folder is added to the
# one and taken off again, the other made and taken away again.
machine_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
user_folder="C:\users\\$(id -un)\AppData\Local\Programs\Qorvan Dererezi"
check_mode AllUsers HKLM 'C:\Program Files\Qorvan Dererezi' "$machine_environment" /AddToPath
check_mode CurrentUser HKCU "$user_folder" 'HKCU\Environment'
check_mode CurrentUser HKCU "$user_folder" 'HKCU\Environment' /AddToPath

echo "installer_test.sh : $failures échec(s)"
((failures == 0))
