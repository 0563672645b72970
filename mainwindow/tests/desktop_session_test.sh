#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on a real X server (Xvfb) with a window manager
# (openbox: focus goes back to the window after a box only with one), used
# as a person uses it: keys and clicks from xdotool, screenshots with
# ImageMagick's import, box texts selected with the mouse and read back from
# X's primary selection with xclip.
#
#   desktop_session_test.sh PROGRAM SCREENSHOT_FOLDER
#
# Split of a small file opened from the command line, join of its parts, a
# refusal naming a long path, a long split cancelled from the progress
# dialog, F3 to quit; a split and a join started as the file managers'
# actions start them (--decouper, --joindre) and run by Enter; then, at
# scale 2 and from the keyboard alone, the same refusal, a split whose
# name comes back changed, answered Non (Enter) then Oui, and the about
# and other-programs boxes on this small screen. Every box and the
# progress dialog must lie wholly on the screen, be dialogs of the window
# (no minimise or maximise) and leave its menu bar in sight; every box
# keeps one size while it waits, the program idle. Before all that, a
# start without a display must say why in French and end with 1, and a
# malformed command end with 2.
# Exit 77 (a skip) only when no X server can be started at all.
set -euo pipefail
# Xvfb, openbox, finding, clicking and capturing windows.
source "$(dirname "$0")/../../tests/lib/desktop.sh"

program=$1
shots=$2
readonly kWindowTimeout=30 # seconds; generous for a loaded machine
x_match_pid=yes # the program's own windows only

work=$x_work
trap desktop_cleanup EXIT
trap 'exit 130' INT TERM # the cleanup runs on an interruption too
trap 'echo "ÉCHEC : commande en échec, ligne $LINENO" >&2' ERR

mkdir -p "$shots"
shots=$(cd "$shots" && pwd) # the steps below change folder
rm -f "$shots"/*.png

for tool in Xvfb openbox xdotool import xclip xprop; do
  command -v "$tool" >/dev/null || {
    if [[ $tool == Xvfb ]]; then echo "Xvfb absent : test sauté"; exit 77; fi
    fail "$tool absent (scripts/deps.sh l'installe)"
  }
done

# A session of its own: no settings of the developer's desktop (window
# manager, Qt style or theme, scaling) changes what is shown.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run LC_ALL=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME QT_SCREEN_SCALE_FACTORS WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 QT_SCALE_FACTOR=1 QT_ACCESSIBILITY=0 NO_AT_BRIDGE=1

# --- No display at all, or one that does not answer: one French sentence
# that names the command-line tool, exit code 1, and no Qt abort.
for display in "" ":2147483"; do
  status=0
  env -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM= "$program" >"$work/nodisplay.log" 2>&1 || status=$?
  [[ $status -eq 1 ]] || { cat "$work/nodisplay.log"; fail "sans affichage « $display » : code $status au lieu de 1"; }
  grep -q "aucun affichage graphique.*« dererezi »" "$work/nodisplay.log" ||
    { cat "$work/nodisplay.log"; fail "sans affichage « $display » : la phrase attendue manque"; }
  [[ $(wc -l <"$work/nodisplay.log") -eq 1 ]] || { cat "$work/nodisplay.log"; fail "sans affichage : plus d'une ligne"; }
done
log "sans affichage : une phrase en français, code 1"
# A malformed command is told as such, with 2, display or not; Qt's own
# options are not ours to refuse.
for args in "--taille 700" "-platform xcb --decouper a --joindre b.001"; do
  status=0
  # shellcheck disable=SC2086 # the words of the command
  env -u WAYLAND_DISPLAY DISPLAY= QT_QPA_PLATFORM= "$program" $args >"$work/nodisplay.log" 2>&1 || status=$?
  [[ $status -eq 2 ]] || { cat "$work/nodisplay.log"; fail "sans affichage, « $args » : code $status au lieu de 2"; }
  grep -q "Voir « qorvan-dererezi --help »" "$work/nodisplay.log" ||
    { cat "$work/nodisplay.log"; fail "sans affichage, « $args » : pas de renvoi à --help"; }
done
log "sans affichage, commande mal formée : code 2"

# --- The X server and the window manager.
scale=1 # Qt's scale factor of the program running now
start_xvfb
log "Xvfb sur $DISPLAY"
start_openbox || fail "openbox ne prend pas l'écran"

# popup_shot NAME: a popup of the program (menu, drop-down list) is open;
# its screenshot, then Escape closes it.
popup_shot() {
  local popups=0
  for _ in $(seq $((kWindowTimeout * 10))); do
    popups=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '' 2>/dev/null | grep -vcx "$main") || true
    ((popups > 0)) && break
    sleep 0.1
  done
  ((popups > 0)) || fail "pas de fenêtre surgissante pour $1"
  shot "$1"
  xdotool key Escape
  for _ in $(seq $((kWindowTimeout * 10))); do
    popups=$(xdotool search --all --onlyvisible --pid "$app_pid" --name '' 2>/dev/null | grep -vcx "$main") || true
    ((popups == 0)) && return 0
    sleep 0.1
  done
  fail "Échap ne ferme pas $1"
}

# check_dialog WINDOW NAME: a dialog of the main window, wholly on the
# screen with its frame, offered neither minimise nor maximise.
check_dialog() {
  local w=$1 name=$2 x y width height extents left right top bottom actions
  eval "$(xwininfo -id "$w" | sed -n 's/^ *Absolute upper-left X: *\(-\{0,1\}[0-9]*\)/x=\1/p;
    s/^ *Absolute upper-left Y: *\(-\{0,1\}[0-9]*\)/y=\1/p; s/^ *Width: *\([0-9]*\)/width=\1/p;
    s/^ *Height: *\([0-9]*\)/height=\1/p')"
  extents=$(xprop -id "$w" _NET_FRAME_EXTENTS | sed -n 's/.* = //p' | tr -d ' ')
  IFS=, read -r left right top bottom <<<"${extents:-0,0,0,0}"
  ((x - left >= 0 && y - top >= 0 && x + width + right <= screen_width && y + height + bottom <= screen_height)) ||
    fail "$name hors de l'écran : ${width}x${height} en ($x, $y), cadre $extents"
  xprop -id "$w" WM_TRANSIENT_FOR | grep -q 'window id' || fail "$name n'est pas une fenêtre de la fenêtre principale"
  no_min_max "$w" "$name"
  log "$name : ${width}x${height} en ($x, $y), sur l'écran, dialogue sans réduire ni agrandir"
}

window_size() { # window: WIDTHxHEIGHT
  xwininfo -id "$1" | sed -n 's/^ *Width: *\([0-9]*\)/\1/p; s/^ *Height: *\([0-9]*\)/x\1/p' | tr -d '\n'
}

cpu_ticks() { # the program's processor time so far, in clock ticks
  local stat
  stat=$(<"/proc/$app_pid/stat")
  stat=${stat##*) } # past the name, which may hold blanks
  read -r -a fields <<<"$stat"
  echo $((fields[11] + fields[12])) # utime and stime
}

# box_settles WINDOW NAME: the box keeps one size for two seconds while the
# program, waiting on it, leaves the processor idle (a tenth at most).
box_settles() {
  local first size ticks hz
  hz=$(getconf CLK_TCK)
  first=$(window_size "$1")
  ticks=$(cpu_ticks)
  for _ in 1 2 3 4 5 6 7 8; do
    sleep 0.25
    size=$(window_size "$1")
    [[ $size == "$first" ]] || fail "$2 change de taille : $first puis $size"
  done
  ticks=$(($(cpu_ticks) - ticks))
  ((ticks * 10 <= 2 * hz)) || fail "$2 occupe le processeur en attendant : $ticks tops sur $((2 * hz)) en 2 s"
  log "$2 : $first pendant 2 s, processeur au repos ($ticks tops)"
}

# no_min_max WINDOW NAME [minimise]: the window asks for no maximise, nor
# minimise unless told (Motif hints, which window managers read for their
# buttons), and openbox offers no maximise. Openbox keeps minimise for
# every window whatever the hints say.
no_min_max() {
  local hints functions
  hints=$(xprop -id "$1" _MOTIF_WM_HINTS | sed -n 's/.* = //p' | tr -d ' ')
  [[ -n $hints ]] || fail "$2 : pas d'indications Motif"
  IFS=, read -r _ functions _ <<<"$hints"
  (( (functions & 1) == 0 && (functions & 16) == 0 )) || fail "$2 demande à pouvoir être agrandie : $hints"
  if [[ ${3:-} != minimise ]]; then
    (( (functions & 8) == 0 )) || fail "$2 demande à pouvoir être réduite : $hints"
  fi
  [[ $(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS) != *MAXIMIZE* ]] || fail "$2 peut être agrandie"
}

# box_text WINDOW TEXT: the text of a one-line message box as a user copies
# it: a triple click on it selects the line, which X offers as its primary
# selection. Waits until that holds TEXT: each box of the session says
# something else, so an older selection is never taken for this one.
box_text() {
  local width text=""
  width=$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  # Right of the icon, on the first line of text. On a loaded machine the
  # program's triple-click timer may run out before the third click is
  # read, which leaves one word selected: let it settle, then click again.
  for try in 1 2 3 4 5; do
    ((try == 1)) || sleep 1
    xdotool mousemove --window "$1" $(( width * 2 / 3 )) $(( 19 * scale )) click --repeat 3 --delay 80 1
    for _ in $(seq 20); do
      # Without the word joiners that keep a name on one line.
      text=$(xclip -selection primary -o 2>/dev/null | sed 's/\xe2\x81\xa0//g' || true)
      [[ $text == "$2" ]] && break 2
      sleep 0.1
    done
  done
  printf '%s' "$text"
}

# expect_box TITLE_REGEX TEXT SHOT: the box is up, says TEXT, Enter closes
# it and the focus comes back to the main window.
expect_box() {
  local regex=$1 text=$2 name=$3 box title copied
  box=$(wait_window "$regex") || fail "pas de boîte « $regex » (titre attendu)"
  title=$(title_of "$box")
  shot "$name"
  shot "$name-seule" "$box"
  check_dialog "$box" "la boîte « $title »"
  box_settles "$box" "la boîte « $title »"
  copied=$(box_text "$box" "$text")
  [[ $copied == "$text" ]] || fail "la boîte « $title » dit « $copied » au lieu de « $text »"
  xdotool key Return
  wait_gone "$box" || fail "Entrée ne ferme pas la boîte « $title »"
  wait_active "$main" || fail "le focus ne revient pas à la fenêtre principale après la boîte « $title »"
  log "boîte « $title » : « $text », fermée par Entrée, focus rendu"
}

# folder_state FOLDER: every entry, hidden ones too, with its size, blocks,
# modification and change times, and the checksum of each file but the big
# ones (big.bin, grand.bin): a read would take long and warm the cache for
# the long split (their times and blocks prove them unwritten).
folder_state() {
  (cd "$1" && shopt -s dotglob nullglob && stat -c '%n %F %s %b %.9Y %.9Z' -- * \
    && for f in *; do [[ $f == big.bin || $f == grand.bin ]] || cksum -- "$f"; done)
}

# --- Fixtures: a 3 MB film and, beside it, a sparse file of 4 GiB whose
# split lasts long enough to be cancelled even on a fast machine.
# The folder's name is longer than a box is wide.
folder=$work/dossier-$(printf 'x%.0s' {1..150})
mkdir -p "$folder"
head -c 3000000 /dev/urandom >"$folder/film.avi"
truncate -s 4G "$folder/big.bin"

# --- 1. Start on film.avi: split mode, the file selected; Découper.
"$program" "$folder/film.avi" >"$work/program.log" 2>&1 &
app_pid=$!
main=$(wait_window 'Qorvan Dererezi - Version 1\.0') || { cat "$work/program.log"; fail "la fenêtre ne s'ouvre pas"; }
activate "$main"
wait_active "$main" || fail "la fenêtre principale n'a pas le focus au départ"
log "fenêtre « $(title_of "$main") » ouverte"
no_min_max "$main" "la fenêtre, de taille fixe," minimise
shot 01-fenetre
shot 01-fenetre-seule "$main"
xdotool key alt+a # the "&Action" menu
popup_shot 01-menu-action
click_client 327 34 # the size box's arrow: the list of sizes
popup_shot 01-liste-tailles

click_client 332 188 # Découper (Dererezi: 296, 176, 73 x 25)
expect_box '^Qorvan D.+couper$' "Découpage Terminé. Qorvan Technology " 02-decoupage-termine

cd "$folder"
[[ -f film.001 && -f film.002 && -f film.003 && ! -e film.004 ]] || fail "parties attendues film.001 à film.003 : $(ls)"
[[ $(head -c 8 film.001) == "avi  003" ]] || fail "en-tête de film.001 : « $(head -c 8 film.001) »"
cmp <(tail -c +9 film.001; cat film.002 film.003) film.avi || fail "les parties ne redonnent pas film.avi"
log "film.avi découpé en 3 parties, données justes"

# --- 2. Join mode by Ctrl+R, the first part picked in the file list, Joindre.
# Keys and clicks are handled in the order they come: the file list has
# reloaded with "*.001" before the click, its first entry is film.001.
xdotool key ctrl+r
click_client 230 56 # first entry of File1 (192, 48, 181 x 119)
shot 03-mode-jonction
click_client 228 188 # Joindre (192, 176, 73 x 25)
expect_box '^Message \.\.\.$' "La jonction du Fichier terminée. Qorvan Technology!!" 04-jonction-terminee
cmp film_Qorvan.avi film.avi || fail "film_Qorvan.avi diffère de film.avi"
log "film_Qorvan.avi identique à film.avi"

# --- 3. big.bin at 1400 Ko would need 2996 parts: the refusal, one long
# line naming the long path, fits on the screen.
xdotool key ctrl+d # all files again, big.bin first
click_client 230 56 # big.bin
click_client 332 188
refusal=$(wait_window '^Qorvan D.+couper$') || fail "pas de refus pour big.bin à 1400 Ko"
shot 05-refus-long
check_dialog "$refusal" "le refus de big.bin"
box_settles "$refusal" "le refus de big.bin"
xdotool key Return
wait_gone "$refusal" || fail "Entrée ne ferme pas le refus"
wait_active "$main" || fail "le focus ne revient pas après le refus"

# --- 4. A long split: the progress dialog, Escape, nothing changed.
# 4 GiB in parts of 5600 Ko: 749 parts, under the 1000 a set can count.
click_client 250 34 # the size box (Combo1: 192, 24, 145 x 21)
xdotool key End shift+Home # Ctrl+A is "A propos" here, as in the menu
xdotool type --delay 50 5600
before=$(folder_state "$folder")
click_client 332 188
dialog=$(wait_window '% .* D.+coupage de big\.bin') || fail "pas de fenêtre de progression pour big.bin"
for _ in $(seq 50); do # the bar on its way
  [[ $(title_of "$dialog") =~ ^[1-9][0-9]?[^0-9%]+% ]] && break
  sleep 0.05
done
log "progression : « $(title_of "$dialog") »"
shot 06-progression
shot 06-progression-seule "$dialog"
check_dialog "$dialog" "la progression"
# Beside the window where the screen has room: its menu bar stays in sight.
eval "$(xwininfo -id "$main" | sed -n 's/^ *Absolute upper-left X: *\(-\{0,1\}[0-9]*\)/mx=\1/p;
  s/^ *Absolute upper-left Y: *\(-\{0,1\}[0-9]*\)/my=\1/p; s/^ *Width: *\([0-9]*\)/mw=\1/p;
  s/^ *Height: *\([0-9]*\)/mh=\1/p')"
eval "$(xwininfo -id "$dialog" | sed -n 's/^ *Absolute upper-left X: *\(-\{0,1\}[0-9]*\)/dx=\1/p;
  s/^ *Absolute upper-left Y: *\(-\{0,1\}[0-9]*\)/dy=\1/p; s/^ *Width: *\([0-9]*\)/dw=\1/p;
  s/^ *Height: *\([0-9]*\)/dh=\1/p')"
menu_bottom=$((my + mh - 210))
((dx >= mx + mw || dx + dw <= mx || dy >= menu_bottom || dy + dh <= my)) ||
  fail "la progression cache la barre de menus (fenêtre $mx,$my ${mw}x$mh, dialogue $dx,$dy ${dw}x$dh)"
activate "$dialog"
xdotool key Escape
expect_box '^Qorvan D.+couper$' "Opération annulée : rien n'a été modifié." 07-annulation
after=$(folder_state "$folder")
[[ $before == "$after" ]] || fail "le dossier a changé après l'annulation :
$(diff <(echo "$before") <(echo "$after"))"
# A file without a data block reads as zeros; only where the file system
# gave it blocks are its 4 GiB read back.
if [[ $(stat -c %b big.bin) -ne 0 ]]; then
  [[ $(cksum <big.bin) == $(head -c 4G /dev/zero | cksum) ]] || fail "big.bin n'est plus fait de zéros"
fi
log "dossier inchangé après Annuler ($(wc -l <<<"$before") lignes comparées)"
cd "$work"

# --- 5. F3 quits.
quit_program "$work/program.log"

# --- 5b. As the file managers' actions start it: --decouper on a file and
# Enter splits it; --joindre on its first part and Enter rebuilds it.
actions=$work/actions
mkdir -p "$actions"
head -c 2500000 /dev/urandom >"$actions/video.mkv"
for step in "decouper:video.mkv" "joindre:video.001"; do
  option=${step%%:*}
  "$program" "--$option" "$actions/${step#*:}" >"$work/program.log" 2>&1 &
  app_pid=$!
  main=$(wait_window 'Qorvan Dererezi - Version 1\.0') || { cat "$work/program.log"; fail "--$option : la fenêtre ne s'ouvre pas"; }
  activate "$main"
  wait_active "$main" || fail "--$option : la fenêtre n'a pas le focus"
  shot "08-$option"
  xdotool key Return
  if [[ $option == decouper ]]; then
    expect_box '^Qorvan D.+couper$' "Découpage Terminé. Qorvan Technology " 08-decouper-entree
    [[ -f $actions/video.001 && -f $actions/video.002 && ! -e $actions/video.003 ]] ||
      fail "--decouper puis Entrée : $(ls "$actions")"
  else
    expect_box '^Message \.\.\.$' "La jonction du Fichier terminée. Qorvan Technology!!" 08-joindre-entree
    cmp "$actions/video_Qorvan.mkv" "$actions/video.mkv" || fail "--joindre puis Entrée : video_Qorvan.mkv diffère"
  fi
  quit_program "$work/program.log"
  log "--$option ${step#*:}, Entrée : fait"
done

# --- 6. At scale 2, the keyboard alone. The window opens on a folder with
# the focus on the folder list, first in the Tab order.
keys=$work/clavier-$(printf 'y%.0s' {1..150})
mkdir -p "$keys"
truncate -s 4G "$keys/grand.bin"
head -c 5000 /dev/urandom >"$keys/rapport.docx"
scale=2
QT_SCALE_FACTOR=$scale "$program" "$keys" >"$work/program.log" 2>&1 &
app_pid=$!
main=$(wait_window 'Qorvan Dererezi - Version 1\.0') || { cat "$work/program.log"; fail "la fenêtre ne s'ouvre pas à l'échelle 2"; }
activate "$main"
wait_active "$main" || fail "la fenêtre à l'échelle 2 n'a pas le focus"
shot 11-echelle-2-fenetre
# Split mode; Tab to the files (the first one framed), Space picks
# grand.bin; Tab past the drives to the size (1400), Tab to Découper, Space:
# the refusal.
xdotool key ctrl+d Tab space Tab Tab Tab space
refusal=$(wait_window '^Qorvan D.+couper$') || fail "pas de refus au clavier"
shot 12-echelle-2-refus-long
check_dialog "$refusal" "le refus à l'échelle 2"
box_settles "$refusal" "le refus à l'échelle 2"
xdotool key Return
wait_gone "$refusal" || fail "Entrée ne ferme pas le refus à l'échelle 2"
wait_active "$main" || fail "le focus ne revient pas après le refus à l'échelle 2"
# Back to the files (the focus is on Découper), Down frames rapport.docx
# and Space selects it, size 1 Ko, Découper: the question.
xdotool key shift+Tab shift+Tab shift+Tab Down space Tab Tab 1 Tab space
nb=$'\xc2\xa0'
question="Le fichier «${nb}rapport.docx${nb}» sera reconstitué sous le nom «${nb}rapport._Qorvan.ocx${nb}»${nb}: seules les trois dernières lettres du nom sont gardées dans les parties. Les parties s'appelleront «${nb}rapport..001${nb}», «${nb}rapport..002${nb}» et ainsi de suite, avec le fichier de contrôle «${nb}rapport..sfv${nb}». Découper quand même${nb}?"
box=$(wait_window '^Qorvan D.+couper$') || fail "pas de question avant de découper rapport.docx"
shot 13-echelle-2-question
check_dialog "$box" "la question"
box_settles "$box" "la question"
# Qt copies a no-break space as a plain one.
question=${question//$nb/ }
copied=$(box_text "$box" "$question")
[[ $copied == "$question" ]] || fail "la question dit « $copied »"
before=$(folder_state "$keys")
xdotool key Return # Non, the default of a question that writes files
wait_gone "$box" || fail "Entrée ne répond pas à la question"
wait_active "$main" || fail "le focus ne revient pas après Entrée"
[[ $(folder_state "$keys") == "$before" ]] || fail "le dossier a changé après Entrée"
log "question « Découper quand même ? » : Entrée répond Non, dossier inchangé"
xdotool key space
box=$(wait_window '^Qorvan D.+couper$') || fail "pas de question la seconde fois"
xdotool key o # Oui
wait_gone "$box" || fail "O ne répond pas Oui"
expect_box '^Qorvan D.+couper$' "Découpage Terminé. Qorvan Technology " 14-echelle-2-decoupage-termine
for k in 1 2 3 4 5; do [[ -f $keys/rapport..00$k ]] || fail "rapport..00$k manque : $(ls "$keys")"; done
[[ ! -e $keys/rapport..006 ]] || fail "une partie de trop"
cmp <(tail -c +9 "$keys/rapport..001"; cat "$keys"/rapport..00[2-5]) "$keys/rapport.docx" || fail "les parties ne redonnent pas rapport.docx"
log "rapport.docx découpé au clavier seul en 5 parties après Oui"

# The designed boxes with the longest texts, at scale 2 on this small
# screen: on it whole, settled; Enter and Escape close them.
xdotool key ctrl+a
box=$(wait_window '^ Qorvan Dererezi 1\.0$') || fail "pas de boîte « A propos » à l'échelle 2"
shot 15-echelle-2-a-propos
shot 15-echelle-2-a-propos-seule "$box"
check_dialog "$box" "« A propos » à l'échelle 2"
box_settles "$box" "« A propos » à l'échelle 2"
xdotool key Return
wait_gone "$box" || fail "Entrée ne ferme pas « A propos »"
wait_active "$main" || fail "le focus ne revient pas après « A propos »"
xdotool key alt+i Up Return # "Telecharger d'autres Freewares", last of the Aide menu
box=$(wait_window '^ Qorvan Corporation$') || fail "pas de boîte des autres programmes à l'échelle 2"
shot 16-echelle-2-autres-programmes
shot 16-echelle-2-autres-programmes-seule "$box"
check_dialog "$box" "les autres programmes à l'échelle 2"
box_settles "$box" "les autres programmes à l'échelle 2"
xdotool key Escape # Non: no page opened
wait_gone "$box" || fail "Échap ne ferme pas la boîte des autres programmes"
wait_active "$main" || fail "le focus ne revient pas après les autres programmes"
quit_program "$work/program.log"
log "captures dans $shots"
