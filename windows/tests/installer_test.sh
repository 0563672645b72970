#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installer in a Wine prefix of its own, on an X server of its own for
# the installed window, with Wine's menu builder off and HOME in the work
# folder: nothing of the run reaches the host's menus, desktop or home.
#
# Per-machine and per-user silent installs (/S): the installed files and
# keys, the installed dererezi.exe splitting a file and the installed
# window; Explorer's "Découper avec" and "Joindre avec" run as Explorer
# runs them, Enter in the window doing the work, and the "Envoyer vers"
# shortcut, one the user made under its name left alone; while the window
# runs, a reinstall and an uninstall refuse with a non-zero exit code and
# change nothing; an upgrade, then the uninstall, after which drive C:,
# the registry and PATH are as they were before, the window's settings
# gone. /D= in both kinds, a second kind of install refused. PATHs of many
# lengths, the machine's and the user's, byte for byte as they were apart
# from our folder, and one too long left as it is.
#
#   installer_test.sh SETUP.EXE LIST WORK_FOLDER
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
setup=$1 list=$2 work=$3
wine=${QORVAN_WINE:-/usr/lib/wine/wine64}
trap x_cleanup EXIT
SECONDS=0

failures=0
fail() { echo "ÉCHEC : $*" >&2; failures=$((failures + 1)); }

rm -rf "$work"
mkdir -p "$work/home"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export WINEPREFIX=$work/prefix WINEDEBUG=-all LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
start_xvfb
# The window the verbs open takes the keys as it would under Explorer.
start_openbox || fail "openbox ne prend pas l'écran"
x_wine_started=yes
mkdir -p "$WINEPREFIX"
# wine COMMAND...: a Windows program; a Wine server started for it stops as
# soon as the last program ends (wineserver -w waits for that), instead of
# lingering three seconds.
wine() {
  "$wineserver" -p0 2>/dev/null || true
  "$wine_program" "$@"
}
wine_program=$wine
wine wineboot --init >/dev/null 2>&1 </dev/null
"$wineserver" -w

drive_c=$WINEPREFIX/drive_c
machine_environment='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
user_environment='HKCU\Environment'
program_folder='C:\Program Files\Qorvan Dererezi'
user_folder="C:\users\\$(id -un)\AppData\Local\Programs\Qorvan Dererezi"

# What Wine itself keeps changing (its own folders, temporary files) is left
# out of the comparison.
files_state() {
  (cd "$drive_c" && find . -mindepth 1 \( -path ./windows -o -path './users/*/Temp' -o -path './users/*/AppData/Local/Temp' \) -prune -o -print | LC_ALL=C sort)
}
# The keys of the registry where an installer puts things (file types,
# programs list) and any that names the product or its maker (the window's
# settings), without the times Wine writes beside them.
keys_state() {
  cat "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" | grep -a '^\[' | sed 's/\] [0-9]*$/]/' |
    grep -a -i -e 'Software\\\\Classes\\\\' -e 'CurrentVersion\\\\Uninstall' -e qorvan -e dererezi |
    grep -a -v 'Classes\\\\Local Settings' | LC_ALL=C sort
}
# Wine keeps the registry in text files, written out when its server
# stops (wineserver -w): read there, the keys cost no Wine start.
# hive_section KEY: the key's values as Wine keeps them, without the time
# Wine notes beside them.
hive_file() { case ${1%%\\*} in HKLM) echo "$WINEPREFIX/system.reg" ;; HKCU) echo "$WINEPREFIX/user.reg" ;; esac; }
hive_name() { local name=${1#*\\}; echo "[${name//\\/\\\\}]"; } # Wine doubles the "\"
hive_section() {
  KEY=$(hive_name "$1") awk '
    { line = tolower($0) }
    index(line, tolower(ENVIRON["KEY"]) " ") == 1 || line == tolower(ENVIRON["KEY"]) { on = 1; next }
    on && /^\[/ { exit }
    on && !/^#time=/ && NF { print }' "$(hive_file "$1")"
}
reg_value() { # KEY VALUE ("" for the default): the value's text, "" when unset
  local name=@
  [[ -n $2 ]] && name="\"$2\""
  hive_section "$1" | NAME="$name=" awk '
    { p = ENVIRON["NAME"] }
    tolower(substr($0, 1, length(p))) == tolower(p) { print substr($0, length(p) + 1); exit }' |
    sed -e 's/^str([0-9]*)://' -e 's/^"\(.*\)"$/\1/' |
    # Wine's escapes: "\\", "\"" and a letter beyond ASCII as "\x" and its
    # code ("D\x00e9couper").
    perl -CS -pe 's/\\(?:x([0-9a-fA-F]{1,4})|(.))/defined $1 ? chr(hex $1) : $2/ge'
}
reg_default() { reg_value "$1" ""; }
# Sorted: Wine writes a key's values out in an order of its own.
environment_state() { hive_section "$1" | LC_ALL=C sort >"$2"; } # KEY FILE
unix_path() { local dir=$drive_c/${1#C:\\}; echo "${dir//\\//}"; }
folder_digest() { (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 md5sum); }

# The installer's and the uninstaller's reasons for stopping, which a
# silent run adds to the file /Log= names: the next install or uninstall
# starts it afresh, why_not reads it.
log_option() { rm -f "$work/reasons.log"; echo "/Log=$(windows_path "$work")\reasons.log"; }
why_not() { [[ ! -s $work/reasons.log ]] || echo " ($(iconv -f UTF-16LE -t UTF-8 "$work/reasons.log" | tr -d '\r'))"; }
# install MODE ARGUMENTS...: a silent install; its exit code in $code.
install() {
  local mode=$1; shift
  code=0
  wine "$setup" /S "/$mode" "$@" "$(log_option)" </dev/null || code=$?
  "$wineserver" -w
}
# uninstall KEY: the quiet uninstall command of the programs list, run as
# the system runs it. The uninstaller copies itself out of the folder and
# runs from there: wineserver -w waits for that copy too.
uninstall() {
  local quiet uninstaller arguments
  quiet=$(reg_value "$1" QuietUninstallString)
  uninstaller=${quiet#\"}
  uninstaller=${uninstaller%%\"*}
  read -ra arguments <<<"${quiet##*\" }"
  [[ " ${arguments[*]} " == *" /S "* ]] || fail "QuietUninstallString : $quiet"
  wine "$uninstaller" "${arguments[@]}" "$(log_option)" </dev/null || fail "la désinstallation finit en erreur$(why_not)"
  "$wineserver" -w
}
# run_line LINE: a command line as a user types it, through a batch file:
# Wine would quote an argument holding a blank, and NSIS takes /D= and _?=
# only unquoted, last on the line. Its exit code in $code.
run_line() {
  printf '@%s\r\n@exit /b %%ERRORLEVEL%%\r\n' "$1" >"$work/line.cmd"
  code=0
  wine cmd /c "$(windows_path "$work/line.cmd")" </dev/null || code=$?
}
# install_to MODE FOLDER: a silent install with /D=FOLDER.
install_to() {
  run_line "\"$(windows_path "$setup")\" /S /$1 $(log_option) /D=$2"
  "$wineserver" -w
}
uninstall_key() { echo "$1\Software\Microsoft\Windows\CurrentVersion\Uninstall\QorvanDererezi"; }

# write_path KEY TYPE VALUE: PATH in KEY, of type TYPE (str(2):
# REG_EXPAND_SZ, else REG_SZ), written into Wine's registry file while its
# server is stopped.
write_path() {
  local key=$1 type=$2 value=$3 file
  file=$(hive_file "$key")
  KEY=$(hive_name "$key") LINE="\"Path\"=${type:+$type:}\"${value//\\/\\\\}\"" awk '
    { line = tolower($0) }
    index(line, tolower(ENVIRON["KEY"]) " ") == 1 { on = 1; print; next }
    on && /^#time=/ { print; print ENVIRON["LINE"]; on = 2; next }
    on && /^\[/ { on = 0 }
    on && tolower(substr($0, 1, 7)) == "\"path\"=" { next }
    { print }' "$file" >"$file.new"
  mv "$file.new" "$file"
  [[ $(reg_value "$key" Path) == "$value" ]] || fail "PATH de ${#value} caractères mal posé"
}
# set_path KEY LENGTH TYPE: a PATH of exactly LENGTH characters, with a
# variable in it that must stay as it is, unexpanded.
set_path() {
  local value='%SystemRoot%\system32' i=0
  while ((${#value} < $2)); do
    value+=";C:\\Outils\\dossier $((i++))\\bin"
  done
  write_path "$1" "$3" "${value:0:$2}"
}

before_files=$(files_state)
before_keys=$(keys_state)
# check_clean WHAT: drive C:, the keys and both PATHs as they were before.
check_clean() {
  local after_files after_keys kind
  after_files=$(files_state)
  after_keys=$(keys_state)
  [[ $before_files == "$after_files" ]] || fail "$1 : fichiers restés ou ajoutés :
$(diff <(echo "$before_files") <(echo "$after_files"))"
  [[ $before_keys == "$after_keys" ]] || fail "$1 : clés restées ou ajoutées :
$(diff <(echo "$before_keys") <(echo "$after_keys"))"
  for kind in machine user; do
    local key=${kind}_environment
    environment_state "${!key}" "$work/$kind-after.reg"
    cmp -s "$work/$kind-before.reg" "$work/$kind-after.reg" || fail "$1 : environnement $kind changé"
  done
}
save_environments() {
  environment_state "$machine_environment" "$work/machine-before.reg"
  environment_state "$user_environment" "$work/user-before.reg"
}

# check_installed MODE HIVE FOLDER: the files, shortcut and keys of an
# install in FOLDER (its Windows path), and its dererezi.exe at work.
check_installed() {
  local mode=$1 hive=$2 folder=$3 dir
  dir=$(unix_path "$folder")
  [[ -d $dir ]] || { fail "/$mode : pas de dossier $dir"; return; }
  diff <(cd "$dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort) \
    <( (cat "$list"; echo uninstall.exe) | LC_ALL=C sort) || fail "/$mode : fichiers installés différents de la liste"
  [[ -n $(cd "$drive_c" && find . -name 'Qorvan Dererezi.lnk' -path '*Start Menu/Programs*') ]] ||
    fail "/$mode : pas de raccourci dans le menu Démarrer"
  local key verb split other
  key=$(uninstall_key "$hive")
  verb="$hive\Software\Classes\SystemFileAssociations\.001\shell\QorvanDererezi"
  split="$hive\Software\Classes\*\shell\QorvanDererezi.Decouper"
  [[ $(reg_value "$key" DisplayName) == "Qorvan Dererezi" ]] || fail "/$mode : absent de la liste des programmes"
  [[ $(reg_value "$key" UninstallString) == "\"$folder\\uninstall.exe\" /$mode" ]] ||
    fail "/$mode : UninstallString : $(reg_value "$key" UninstallString)"
  [[ $(reg_value "$key" URLUpdateInfo) == https://* && $(reg_value "$key" HelpLink) == https://* ]] ||
    fail "/$mode : liens d'aide et de mise à jour absents"
  # "Joindre avec" on first parts, "Découper avec" on every file, each
  # with the program's icon, one file at a time.
  [[ $(reg_default "$verb") == "Joindre avec Qorvan Dererezi" ]] || fail "/$mode : verbe « Joindre avec » : $(reg_default "$verb")"
  [[ $(reg_default "$verb\\command") == "\"$folder\\qorvan-dererezi.exe\" --joindre \"%1\"" ]] ||
    fail "/$mode : commande de « Joindre avec » : $(reg_default "$verb\\command")"
  [[ $(reg_default "$split") == "Découper avec Qorvan Dererezi" ]] || fail "/$mode : verbe « Découper avec » : $(reg_default "$split")"
  [[ $(reg_default "$split\\command") == "\"$folder\\qorvan-dererezi.exe\" --decouper \"%1\"" ]] ||
    fail "/$mode : commande de « Découper avec » : $(reg_default "$split\\command")"
  for k in "$verb" "$split"; do
    [[ $(reg_value "$k" Icon) == "$folder\\qorvan-dererezi.exe,0" && $(reg_value "$k" MultiSelectModel) == Single ]] ||
      fail "/$mode : icône ou sélection du verbe $k"
  done
  # "Envoyer vers": the installing user's, as the uninstall key notes.
  [[ $(reg_value "$key" SendToShortcut) == *'\SendTo\Qorvan Dererezi.lnk' ]] ||
    fail "/$mode : raccourci « Envoyer vers » noté : $(reg_value "$key" SendToShortcut)"
  [[ -f $(unix_path "$(reg_value "$key" SendToShortcut)") ]] || fail "/$mode : pas de raccourci dans « Envoyer vers »"
  # No other type taken: .001 itself gets no default program, and nothing
  # of ours hangs anywhere else.
  [[ -z $(reg_default "$hive\\Software\\Classes\\.001") ]] || fail "/$mode : .001 a maintenant un programme par défaut"
  other=$(keys_state | grep -i 'qorvan' | grep -v -i -e 'SystemFileAssociations\\\\\.001\\\\shell\\\\QorvanDererezi' \
    -e 'Classes\\\\\*\\\\shell\\\\QorvanDererezi\.Decouper' \
    -e 'Applications\\\\qorvan-dererezi\.exe' -e 'Uninstall\\\\QorvanDererezi' -e 'Software\\\\Qorvan Corporation' || true)
  [[ -z $other ]] || fail "/$mode : clés inattendues : $other"

  rm -rf "$work/data"
  mkdir -p "$work/data"
  head -c 300000 /dev/urandom >"$work/data/essai.bin"
  local out
  out=$(cd "$work/data" && wine "$folder\\dererezi.exe" split essai.bin --size 100 </dev/null | tr -d '\r') ||
    fail "/$mode : dererezi.exe installé : split en erreur"
  [[ ${out%%$'\n'*} == "Découpage Terminé. Qorvan Technology " ]] || fail "/$mode : split : $out"
  [[ -f $work/data/essai.001 && -f $work/data/essai.003 && ! -e $work/data/essai.004 ]] ||
    fail "/$mode : parties : $(ls "$work/data")"
}

# run_window FOLDER: the installed window, until close_window.
run_window() {
  "$wineserver" -p0 2>/dev/null || true
  "$wine_program" "$1\\qorvan-dererezi.exe" </dev/null >"$work/window.log" 2>&1 &
  window_pid=$!
  x_pids+=("$window_pid")
  local _
  for _ in $(seq 600); do
    xdotool search --name 'Qorvan Dererezi' >/dev/null 2>&1 && return 0
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
  done
  fail "la fenêtre installée ne s'ouvre pas : $(cat "$work/window.log")"
}
# Closed as a user closes it (WM_CLOSE), so that it ends as it would.
close_window() {
  wine taskkill /im qorvan-dererezi.exe >/dev/null 2>&1 </dev/null || true
  local _
  for _ in $(seq 300); do
    kill -0 "$window_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$window_pid" 2>/dev/null; then
    fail "la fenêtre installée ne se ferme pas"
    "$wineserver" -k
  fi
  wait "$window_pid" 2>/dev/null || true
  "$wineserver" -w
}

# check_verbs HIVE: each verb as `reg query` shows it in the running
# registry, its label and its command; the command run as Explorer runs
# it, "%1" being a file, then Enter: the window opened ready to run, in the
# verb's mode, on that file; what the work writes proves it. "Découper
# avec" on a file, then "Joindre avec" on its first part.
check_verbs() {
  local classes="$1\Software\Classes" data=$work/verbs
  rm -rf "$data"
  mkdir -p "$data"
  head -c 2000000 /dev/urandom >"$data/essai.avi"
  run_verb "$classes\*\shell\QorvanDererezi.Decouper" "Découper avec Qorvan Dererezi" \
    "$data/essai.avi" "$data/essai.002" '^Qorvan D.+couper$'
  run_verb "$classes\SystemFileAssociations\.001\shell\QorvanDererezi" "Joindre avec Qorvan Dererezi" \
    "$data/essai.001" "$data/essai_Qorvan.avi" '^Message \.\.\.$'
  cmp -s "$data/essai.avi" "$data/essai_Qorvan.avi" || fail "« Joindre avec » : essai_Qorvan.avi diffère d'essai.avi"
}
# reg_query KEY: the default value of KEY as Wine's reg.exe prints it. It
# writes to a pipe in the console's code page, 437 in a prefix made under
# the C locale ("é" is 0x82).
reg_query() {
  wine reg query "$1" /ve </dev/null 2>/dev/null | iconv -f CP437 -t UTF-8 | tr -d '\r' |
    sed -n 's/^ *(Default) *REG_SZ *//p'
}
# run_verb KEY LABEL FILE WRITTEN BOX: KEY's label and command, the
# command on FILE, Enter in the window; WRITTEN must appear and the box
# titled BOX say it is done. The box and the window are closed after.
run_verb() {
  local label command main box _
  label=$(reg_query "$1")
  [[ $label == "$2" ]] || fail "reg query $1 : « $label »"
  command=$(reg_query "$1\command")
  [[ $command == *' "%1"' ]] || { fail "reg query $1\command : « $command »"; return; }
  command=${command//%1/"$(windows_path "$3")"}
  printf '@%s\r\n' "$command" >"$work/verb.cmd"
  "$wineserver" -p0 2>/dev/null || true
  "$wine_program" cmd /c "$(windows_path "$work/verb.cmd")" </dev/null >"$work/window.log" 2>&1 &
  window_pid=$!
  x_pids+=("$window_pid")
  main=$(window_titled 'Qorvan Dererezi - Version') ||
    { fail "$command : pas de fenêtre : $(cat "$work/window.log")"; close_window; return; }
  focus_window "$main" || fail "$command : la fenêtre ne prend pas la main"
  xdotool key Return
  box=$(window_titled "$5") || fail "$command puis Entrée : pas de boîte « $5 »"
  [[ -f $4 ]] || fail "$command puis Entrée : $(basename "$4") n'est pas écrit"
  if [[ -n $box ]]; then
    activate "$box"
    xdotool key Return
  fi
  close_window
}
# focus_window ID: ID made the active window, as the user's click on it
# would, and the program given a moment to take its keys; a busy machine may
# take more than one try.
focus_window() {
  local _
  for _ in $(seq 20); do
    activate "$1"
    if [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]]; then
      sleep 1
      return 0
    fi
    sleep 0.5
  done
  return 1
}
# window_titled REGEX: the id of a visible window whose title matches, while
# the verb's program runs.
window_titled() {
  local id _
  for _ in $(seq 600); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
    [[ -n $id ]] && { echo "$id"; return 0; }
    kill -0 "$window_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The program running: a reinstall and an uninstall stop with a non-zero
# exit code before changing anything; the window, closed, leaves its
# settings. MODE FOLDER. Wine writes its registry files out only when its
# server stops: the keys are compared once the window is closed.
check_running() {
  local mode=$1 folder=$2 dir files keys
  dir=$(unix_path "$folder")
  files=$(folder_digest "$dir")
  # The window's settings, which it writes as it closes, left out.
  keys=$(keys_state | grep -v 'Qorvan Corporation')
  run_window "$folder"
  code=0
  wine "$setup" /S "/$mode" "$(log_option)" </dev/null || code=$?
  ((code != 0)) || fail "/$mode : réinstallation pendant que le programme tourne : code 0"
  [[ $(why_not) == *"est ouvert depuis"*qorvan-dererezi.exe* ]] || fail "/$mode : réinstallation refusée$(why_not)"
  [[ $(folder_digest "$dir") == "$files" ]] || fail "/$mode : réinstallation refusée mais fichiers changés"
  # In place (_?=), so that its own exit code comes back.
  run_line "\"$folder\\uninstall.exe\" /$mode /S $(log_option) _?=$folder"
  ((code != 0)) || fail "/$mode : désinstallation pendant que le programme tourne : code 0"
  [[ $(why_not) == *"est ouvert depuis"*qorvan-dererezi.exe* ]] || fail "/$mode : désinstallation refusée$(why_not)"
  [[ $(folder_digest "$dir") == "$files" ]] || fail "/$mode : désinstallation refusée mais fichiers changés"
  close_window
  [[ $(keys_state | grep -v 'Qorvan Corporation') == "$keys" ]] || fail "/$mode : installation ou désinstallation refusée mais clés changées"
  # Read whole: grep -q stopping at the match could kill the pipe's writer.
  [[ $(keys_state) == *'Software\\Qorvan Corporation\\Qorvan Dererezi'* ]] ||
    fail "la fenêtre n'a pas laissé de réglages : le test ne montre pas qu'ils partent"
}

echo "== /AllUsers /AddToPath, le programme ouvert, mise à jour, désinstallation"
set_path "$machine_environment" 1100 'str(2)'
save_environments
machine_path=$(reg_value "$machine_environment" Path)
install AllUsers /AddToPath
((code == 0)) || fail "/AllUsers : code $code$(why_not)"
check_installed AllUsers HKLM "$program_folder"
check_verbs HKLM
[[ $(reg_value "$machine_environment" Path) == "$machine_path;$program_folder" ]] || fail "/AllUsers : PATH de la machine"
check_running AllUsers "$program_folder"
install AllUsers
((code == 0)) || fail "/AllUsers : mise à jour : code $code$(why_not)"
uninstall "$(uninstall_key HKLM)"
check_clean "/AllUsers"

echo "== /CurrentUser /AddToPath, PATH de l'utilisateur absent, réinstallé puis désinstallé"
save_environments
install CurrentUser /AddToPath
((code == 0)) || fail "/CurrentUser : code $code$(why_not)"
check_installed CurrentUser HKCU "$user_folder"
check_verbs HKCU
[[ $(reg_value "$user_environment" Path) == "$user_folder" ]] || fail "/CurrentUser : PATH de l'utilisateur"
install CurrentUser
((code == 0)) || fail "/CurrentUser : réinstallation : code $code$(why_not)"
uninstall "$(uninstall_key HKCU)"
check_clean "/CurrentUser"

# /D= in each kind, in a folder whose parent the install makes; the other
# kind is then refused and leaves nothing.
for d in "AllUsers:HKLM:CurrentUser:C:\Outils\Qorvan" "CurrentUser:HKCU:AllUsers:C:\Mes outils\QD"; do
  IFS=: read -r mode hive other folder <<<"$d"
  echo "== /$mode /D=$folder, puis /$other refusé"
  install_to "$mode" "$folder"
  ((code == 0)) || fail "/$mode /D= : code $code$(why_not)"
  check_installed "$mode" "$hive" "$folder"
  [[ ";$(reg_value "$machine_environment" Path);$(reg_value "$user_environment" Path);" != *";$folder;"* ]] ||
    fail "/$mode sans /AddToPath : dossier dans le PATH"
  keys=$(keys_state)
  install "$other"
  ((code != 0)) || fail "/$other à côté de /$mode : code 0"
  [[ $(why_not) == *"est déjà installé"* ]] || fail "/$other à côté de /$mode : refusé$(why_not)"
  [[ $(keys_state) == "$keys" ]] || fail "/$other refusé : clés changées"
  uninstall "$(uninstall_key "$hive")"
  check_clean "/$mode /D="
done

# PATH of each length, the machine's (REG_EXPAND_SZ) and the user's
# (REG_SZ): after the install, the same text with our folder at the end;
# after the uninstall, the key byte for byte as it was.
for kind in "AllUsers:HKLM:machine:str(2)" "CurrentUser:HKCU:user:"; do
  IFS=: read -r mode hive name type <<<"$kind"
  key=${name}_environment
  key=${!key}
  folder=$([[ $mode == AllUsers ]] && echo "$program_folder" || echo "$user_folder")
  for length in 1000 1100 5000 32000; do
    echo "== PATH $name de $length caractères"
    set_path "$key" "$length" "$type"
    save_environments
    path=$(reg_value "$key" Path)
    install "$mode" /AddToPath
    ((code == 0)) || fail "PATH $name de $length : code $code$(why_not)"
    expected="$path;$folder"
    [[ $path == *";" ]] && expected="$path$folder;"
    [[ $(reg_value "$key" Path) == "$expected" ]] || fail "PATH $name de $length après l'installation"
    uninstall "$(uninstall_key "$hive")"
    check_clean "PATH $name de $length"
  done
done

echo "== PATH trop long pour y ajouter le dossier : laissé tel quel"
set_path "$user_environment" 32760 'str(2)'
save_environments
install CurrentUser /AddToPath
((code != 0)) || fail "PATH trop long : code 0"
[[ $(why_not) == *"dépasserait les 32 767 caractères"* ]] || fail "PATH trop long : refusé$(why_not)"
environment_state "$user_environment" "$work/user-after.reg"
cmp -s "$work/user-before.reg" "$work/user-after.reg" || fail "PATH trop long : changé"
check_installed CurrentUser HKCU "$user_folder"
uninstall "$(uninstall_key HKCU)"
check_clean "PATH trop long"

echo "== PATH fini par « ; » : le dossier ajouté après le dernier dossier, puis retiré"
write_path "$user_environment" '' 'C:\Outils;%SystemRoot%;'
save_environments
install CurrentUser /AddToPath
((code == 0)) || fail "PATH fini par « ; » : code $code$(why_not)"
[[ $(reg_value "$user_environment" Path) == "C:\Outils;%SystemRoot%;$user_folder;" ]] ||
  fail "PATH fini par « ; » : $(reg_value "$user_environment" Path)"
uninstall "$(uninstall_key HKCU)"
check_clean "PATH fini par « ; »"

echo "== dossier déjà dans le PATH, écrit autrement : ni ajouté ni retiré"
write_path "$user_environment" 'str(2)' "C:\\Outils;${user_folder^^}\\;%SystemRoot%"
save_environments
install CurrentUser /AddToPath
((code == 0)) || fail "dossier déjà dans le PATH : code $code$(why_not)"
environment_state "$user_environment" "$work/user-after.reg"
cmp -s "$work/user-before.reg" "$work/user-after.reg" || fail "dossier déjà dans le PATH : PATH changé"
uninstall "$(uninstall_key HKCU)"
check_clean "dossier déjà dans le PATH"

echo "== un « Qorvan Dererezi.lnk » de l'utilisateur dans « Envoyer vers » : ni remplacé ni retiré"
sendto=$(find "$drive_c/users" -maxdepth 6 -type d -name SendTo | head -n 1)
if [[ -z $sendto ]]; then
  sendto="$drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/SendTo"
  mkdir -p "$sendto"
fi
printf 'le raccourci de l’utilisateur' >"$sendto/Qorvan Dererezi.lnk"
first_files=$before_files first_keys=$before_keys
before_files=$(files_state)
before_keys=$(keys_state)
save_environments
install CurrentUser
((code == 0)) || fail "raccourci de l'utilisateur : code $code$(why_not)"
[[ $(<"$sendto/Qorvan Dererezi.lnk") == 'le raccourci de l’utilisateur' ]] || fail "le raccourci de l'utilisateur est remplacé"
[[ -z $(reg_value "$(uninstall_key HKCU)" SendToShortcut) ]] || fail "le raccourci de l'utilisateur est noté comme le nôtre"
uninstall "$(uninstall_key HKCU)"
[[ -f "$sendto/Qorvan Dererezi.lnk" ]] || fail "la désinstallation retire le raccourci de l'utilisateur"
check_clean "raccourci de l'utilisateur"
rm "$sendto/Qorvan Dererezi.lnk"
before_files=$first_files before_keys=$first_keys

# Wine's menu builder off and HOME here: no menu entry or icon left in it.
leaked=$(cd "$HOME" && find . -mindepth 1 -not -path './.cache*' | head)
[[ -z $leaked ]] || fail "fichiers laissés dans HOME : $leaked"

echo "installer_test.sh : ${SECONDS} s, $failures échec(s)"
((failures == 0))
