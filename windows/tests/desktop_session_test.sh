#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real qorvan-dererezi.exe of the deployment folder under Wine, on an X
# server of its own (Xvfb) with a window manager (openbox), used as a person
# uses it: keys and clicks from xdotool, screenshots with ImageMagick's
# import. A split of a file given on the command line, the join of its
# parts, a long split cancelled from its progress dialog, the drive list
# open on its drive letters, F3 to quit. What the boxes say is checked on
# disk and by their titles (Wine offers no X primary selection to copy
# their text from).
#
#   desktop_session_test.sh DEPLOYMENT_FOLDER SCREENSHOT_FOLDER
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
deployment=$1 shots=$2
wine=${QORVAN_WINE:-/usr/lib/wine/wine64}
readonly kWindowTimeout=60 # seconds; Wine on a loaded machine is slow
trap x_cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
rm -f "$shots"/*.png

for tool in xdotool import xprop openbox; do
  command -v "$tool" >/dev/null || fail "$tool absent (scripts/deps.sh l'installe)"
done
start_xvfb
x_wine_prefix
start_openbox || fail "openbox ne prend pas l'écran"
log "Xvfb et openbox sur $DISPLAY"

# expect_box TITLE_REGEX SHOT: the box is up; Enter closes it.
expect_box() {
  local box
  box=$(wait_window "$1") || fail "pas de boîte « $1 »"
  sleep 0.5
  shot "$2"
  shot "$2-seule" "$box"
  activate "$box"
  xdotool key Return
  wait_gone "$box" || fail "Entrée ne ferme pas la boîte « $(title_of "$box") »"
  log "boîte « $(title_of "$box") » fermée par Entrée"
}
folder_state() {
  (cd "$1" && shopt -s dotglob nullglob && stat -c '%n %F %s %.9Y' -- * \
    && for f in *; do [[ $f == big.bin ]] || cksum -- "$f"; done)
}

folder=$x_work/x
mkdir -p "$folder"
head -c 3000000 /dev/urandom >"$folder/film.avi"
# Long enough to cancel even on a fast machine: 4 GiB of zeros, without
# data blocks; in parts of 5600 Ko, 749 parts.
truncate -s 4G "$folder/big.bin"

# --- 1. Started on film.avi: split mode, the file selected; Découper.
unset WINEPATH QT_PLUGIN_PATH QT_QPA_PLATFORM
"$wine" "$deployment/qorvan-dererezi.exe" "$(windows_path "$folder/film.avi")" >"$x_work/program.log" 2>&1 &
app_pid=$!
main=$(wait_window 'Qorvan Dererezi - Version 1\.0') || { cat "$x_work/program.log"; fail "la fenêtre ne s'ouvre pas"; }
activate "$main"
sleep 1
log "fenêtre « $(title_of "$main") » ouverte"
shot 01-fenetre
shot 01-fenetre-seule "$main"

# The drive list open: Wine's drives c: and z:.
click_client 140 34 # Drive1 (8, 24, 145 x 21), its arrow
sleep 1
shot 02-lecteurs
xdotool key Escape
sleep 0.5

click_client 332 188 # Découper (296, 176, 73 x 25)
expect_box '^Qorvan D.+couper$' 03-decoupage-termine
cd "$folder"
[[ -f film.001 && -f film.002 && -f film.003 && ! -e film.004 ]] || fail "parties attendues film.001 à film.003 : $(ls)"
[[ $(head -c 8 film.001) == "avi  003" ]] || fail "en-tête de film.001 : « $(head -c 8 film.001) »"
cmp <(tail -c +9 film.001; cat film.002 film.003) film.avi || fail "les parties ne redonnent pas film.avi"
log "film.avi découpé en 3 parties, données justes"

# --- 2. Join mode by Ctrl+R, the first part picked, Joindre.
activate "$main"
xdotool key ctrl+r
sleep 0.5
click_client 230 56 # first entry of File1
shot 04-mode-jonction
click_client 228 188 # Joindre (192, 176, 73 x 25)
expect_box '^Message \.\.\.$' 05-jonction-terminee
cmp film_Qorvan.avi film.avi || fail "film_Qorvan.avi diffère de film.avi"
log "film_Qorvan.avi identique à film.avi"

# --- 3. A long split: the progress dialog, Escape, nothing changed.
activate "$main"
xdotool key ctrl+d
sleep 0.5
click_client 230 56 # big.bin, first of the list
click_client 250 34 # the size box
xdotool key End shift+Home
xdotool type --delay 50 5600
before=$(folder_state "$folder")
click_client 332 188
dialog=$(wait_window '% .* D.+coupage de big\.bin') || fail "pas de fenêtre de progression pour big.bin"
log "progression : « $(title_of "$dialog") »"
shot 06-progression
activate "$dialog"
xdotool key Escape
expect_box '^Qorvan D.+couper$' 07-annulation
after=$(folder_state "$folder")
[[ $before == "$after" ]] || fail "le dossier a changé après l'annulation :
$(diff <(echo "$before") <(echo "$after"))"
log "dossier inchangé après l'annulation"
cd /

# --- 4. F3 quits.
quit_program "$x_work/program.log"
log "captures dans $shots"
