#!/usr/bin/env bash
# The real program on a real X server (Xvfb) with a window manager
# (openbox: focus goes back to the window after a box only with one), used
# as a person uses it: keys and clicks from xdotool, screenshots with
# ImageMagick's import, box texts selected with the mouse and read back from
# X's primary selection with xclip.
#
#   desktop_session_test.sh PROGRAM SCREENSHOT_FOLDER
#
# Split of a small file opened from the command line, join of its parts, a
# long split cancelled from the progress dialog, F3 to quit. Exit 77 (a
# skip) only when no X server can be started at all.
set -euo pipefail

program=$1
shots=$2
readonly kSkip=77
readonly kWindowTimeout=30 # seconds; generous for a loaded machine

start_us=${EPOCHREALTIME/./}
log() {
  local tenths=$(( (${EPOCHREALTIME/./} - start_us) / 100000 ))
  echo "[$((tenths / 10)).$((tenths % 10)) s] $*"
}

work=$(mktemp -d "${TMPDIR:-/tmp}/qorvan-desktop.XXXXXX")
xvfb_pid="" wm_pid="" app_pid=""
cleanup() {
  # Only what this script started, by process id.
  for pid in "$app_pid" "$wm_pid" "$xvfb_pid"; do
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM # the cleanup runs on an interruption too
trap 'echo "ÉCHEC : commande en échec, ligne $LINENO" >&2' ERR

mkdir -p "$shots"
shots=$(cd "$shots" && pwd) # the steps below change folder
rm -f "$shots"/*.png

shot() { # name [window]: the whole screen, or one window with its frame
  local file="$shots/$1.png"
  if [[ -n ${2:-} ]]; then
    import -display "$DISPLAY" -window "$2" -frame "$file" || echo "capture $1 manquée" >&2
  else
    import -display "$DISPLAY" -window root "$file" || echo "capture $1 manquée" >&2
  fi
}

fail() {
  echo "ÉCHEC : $*" >&2
  if [[ -n $xvfb_pid ]]; then shot zz-echec; fi
  exit 1
}

for tool in Xvfb openbox xdotool import xclip xprop; do
  command -v "$tool" >/dev/null || {
    if [[ $tool == Xvfb ]]; then echo "Xvfb absent : test sauté"; exit "$kSkip"; fi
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

# --- The X server: a free display chosen by Xvfb itself, fixed size and DPI.
display_file=$work/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
  3>"$display_file" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $display_file ]] && break
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ ! -s $display_file ]]; then
  echo "Xvfb ne démarre pas : test sauté"
  cat "$work/xvfb.log"
  exit "$kSkip"
fi
DISPLAY=":$(tr -dc 0-9 <"$display_file")"
export DISPLAY
log "Xvfb sur $DISPLAY"

# --- The window manager; up once it has claimed the root window.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  kill -0 "$wm_pid" 2>/dev/null || { cat "$work/openbox.log"; fail "openbox s'est arrêté"; }
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "openbox ne prend pas l'écran"


# wait_window REGEX [TIMEOUT]: the id of a visible window of the program
# whose title matches REGEX (--all: both the process and the title, not
# either).
wait_window() {
  local regex=$1 limit=$(( ${2:-$kWindowTimeout} * 10 )) id
  for _ in $(seq "$limit"); do
    id=$(xdotool search --all --onlyvisible --pid "$app_pid" --name "$regex" 2>/dev/null | head -n 1) || true
    [[ -n $id ]] && { echo "$id"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

wait_gone() { # window id
  for _ in $(seq $((kWindowTimeout * 10))); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.1
  done
  return 1
}

wait_active() { # window id: the window manager gave it the focus
  for _ in $(seq $((kWindowTimeout * 10))); do
    [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]] && return 0
    sleep 0.1
  done
  return 1
}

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

# activate WINDOW: asks the window manager for the focus; --sync alone would
# wait for ever on a window that never gets it.
activate() { timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true; }

title_of() { xdotool getwindowname "$1" 2>/dev/null || true; }

# box_text WINDOW TEXT: the text of a one-line message box as a user copies
# it: a triple click on it selects the line, which X offers as its primary
# selection. Waits until that holds TEXT: each box of the session says
# something else, so an older selection is never taken for this one.
box_text() {
  local width text=""
  width=$(xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')
  # Right of the icon, on the first line of text.
  xdotool mousemove --window "$1" $(( width * 2 / 3 )) 17 click --repeat 3 --delay 80 1
  for _ in $(seq 50); do
    text=$(xclip -selection primary -o 2>/dev/null || true)
    [[ $text == "$2" ]] && break
    sleep 0.1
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
  copied=$(box_text "$box" "$text")
  [[ $copied == "$text" ]] || fail "la boîte « $title » dit « $copied » au lieu de « $text »"
  xdotool key Return
  wait_gone "$box" || fail "Entrée ne ferme pas la boîte « $title »"
  wait_active "$main" || fail "le focus ne revient pas à la fenêtre principale après la boîte « $title »"
  log "boîte « $title » : « $text », fermée par Entrée, focus rendu"
}

# click_client X Y: a click at a point of the window's designed client area
# (387 x 210 pixels below the menu bar).
click_client() {
  local height
  height=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
  xdotool mousemove --window "$main" "$1" $(( height - 210 + $2 )) click 1
}

# folder_state FOLDER: every entry, hidden ones too, with its size, blocks,
# modification and change times, and the checksum of each file but the big
# one: its first read would warm the cache and shorten the long split (its
# times and blocks prove it unwritten).
folder_state() {
  (cd "$1" && shopt -s dotglob nullglob && stat -c '%n %F %s %b %.9Y %.9Z' -- * \
    && for f in *; do [[ $f == big.bin ]] || cksum -- "$f"; done)
}

# --- Fixtures: a 3 MB film and, beside it, a sparse file of 4 GiB whose
# split lasts long enough to be cancelled even on a fast machine.
folder=$work/x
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

# --- 3. A long split: the progress dialog, Escape, nothing changed.
xdotool key ctrl+d # all files again, big.bin first
click_client 230 56 # big.bin
# 4 GiB in parts of 5600 Ko: 749 parts, under the 1000 a set can count.
click_client 250 34 # the size box (Combo1: 192, 24, 145 x 21)
xdotool key End shift+Home # Ctrl+A is "A propos" here, as in the menu
xdotool type --delay 50 5600
before=$(folder_state "$folder")
click_client 332 188
dialog=$(wait_window '% .* D.+coupage de big\.bin') || fail "pas de fenêtre de progression pour big.bin"
for _ in $(seq 50); do # the bar on its way
  [[ $(title_of "$dialog") =~ ^[1-9][0-9]?\ % ]] && break
  sleep 0.05
done
log "progression : « $(title_of "$dialog") »"
shot 05-progression
shot 05-progression-seule "$dialog"
activate "$dialog"
xdotool key Escape
expect_box '^Qorvan D.+couper$' "Opération annulée : rien n'a été modifié." 06-annulation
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

# --- 4. F3 quits.
activate "$main"
xdotool key F3
for _ in $(seq $((kWindowTimeout * 10))); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$app_pid" 2>/dev/null && fail "F3 ne ferme pas le programme"
status=0
wait "$app_pid" || status=$?
app_pid=""
[[ $status -eq 0 ]] || { cat "$work/program.log"; fail "le programme finit avec le code $status"; }
log "F3 : programme terminé (code 0)"
log "captures dans $shots"
