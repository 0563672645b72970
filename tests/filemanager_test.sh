#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed file manager actions as a user meets them, where Debian's
# Nemo or Dolphin is installed (the project installs neither): the file
# manager on a virtual X server with the accessibility bus, the installed
# tree on its data path. On film.avi the menu of the file offers "Découper
# avec Qorvan Dererezi" and not "Joindre avec..."; choosing it opens the
# window ready, and Enter cuts the file. On film.001 "Joindre avec Qorvan
# Dererezi" opens the window ready, and Enter rebuilds the file. The menu is
# read and chosen through AT-SPI (filemanager_check.py), keys come from
# xdotool.
#
#   filemanager_test.sh nemo|dolphin CMAKE BUILD_DIR SCREENSHOT_FOLDER
#
# Exit 77 (a skip) when the file manager, Xvfb, dbus-run-session or
# pyatspi is missing.
set -euo pipefail
manager=$1 cmake=$2 build=$3 shots=$4
here=$(cd "$(dirname "$0")" && pwd)
python=/usr/bin/python3 # Debian's, which has pyatspi

case $manager in
  nemo | dolphin) ;;
  *) echo "gestionnaire de fichiers inconnu : $manager" >&2; exit 2 ;;
esac
for tool in "$manager" Xvfb dbus-run-session dbus-send xprop; do
  command -v "$tool" >/dev/null || { echo "$tool absent : test sauté"; exit 77; }
done
"$python" -c 'import pyatspi' 2>/dev/null || { echo "pyatspi absent : test sauté"; exit 77; }
if [[ -z ${QORVAN_IN_SESSION:-} ]]; then
  # A session bus of its own, with a home of its own from the start: the
  # services it starts (the accessibility bus, the file manager's helpers)
  # live there.
  home=$(mktemp -d "${TMPDIR:-/tmp}/qorvan-$manager.XXXXXX")
  # A helper of the file manager's may still be writing there for a moment.
  trap 'for _ in $(seq 50); do rm -rf "$home" 2>/dev/null && break; sleep 0.1; done' EXIT
  mkdir -m 700 "$home/run"
  status=0
  QORVAN_IN_SESSION=1 HOME=$home XDG_RUNTIME_DIR=$home/run XDG_CONFIG_HOME=$home/.config \
    XDG_CACHE_HOME=$home/.cache XDG_DATA_HOME=$home/.local/share dbus-run-session -- bash "$0" "$@" || status=$?
  exit "$status"
fi

source "$here/lib/desktop.sh"
readonly kWindowTimeout=30
trap desktop_cleanup EXIT
trap 'exit 130' INT TERM
mkdir -p "$shots"
shots=$(cd "$shots" && pwd)
rm -f "$shots"/*.png

work=$x_work
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
update-mime-database "$prefix/share/mime" 2>/dev/null || true

# The installed tree first on the paths.
export XDG_DATA_DIRS=$prefix/share:/usr/share PATH=$prefix/bin:$PATH
# No settings written, and GIO's local file system alone: no helper
# daemons that outlive the session.
export GSETTINGS_BACKEND=memory GIO_USE_VFS=local GIO_USE_VOLUME_MONITOR=unix NO_AT_BRIDGE=0
export QT_QPA_PLATFORM=xcb QT_FONT_DPI=96 QT_SCALE_FACTOR=1
unset QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME WAYLAND_DISPLAY

start_xvfb
start_openbox || fail "openbox ne prend pas l'écran"
# The accessibility bus up before anyone looks for it, and its address
# handed to all: the file manager, the menu reader and the program.
address=""
for _ in $(seq 100); do
  address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    2>/dev/null | tr -d ' ') || true
  [[ -n $address ]] && break
  sleep 0.1
done
[[ -n $address ]] || { echo "bus d'accessibilité absent : test sauté"; exit 77; }
export AT_SPI_BUS_ADDRESS=$address
# Also on the screen's root window, as the bus launcher of a desktop
# session puts it: Qt 5 reads it there when it starts, where otherwise it
# asks the session bus afterwards and may register before the answer, on
# no connection, and is then never seen (Dolphin, in most starts here).
xprop -root -f AT_SPI_BUS 8s -set AT_SPI_BUS "$address"
folder=$work/dossier
mkdir -p "$folder"
head -c 2000000 /dev/urandom >"$folder/film.avi"

# The file manager as its desktop runs it; the keys that open the menu of
# the selected file.
if [[ $manager == nemo ]]; then
  start=(nemo --no-desktop)
  menu_key=shift+F10
else
  # A KDE session, where Dolphin shows service menus; Qt 5 on the
  # accessibility bus with no screen reader running. Its cache of
  # services built now, with the installed tree on the path.
  export KDE_FULL_SESSION=true KDE_SESSION_VERSION=5 XDG_CURRENT_DESKTOP=KDE QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  if command -v kbuildsycoca5 >/dev/null; then
    kbuildsycoca5 >"$work/kbuildsycoca5.log" 2>&1 || { cat "$work/kbuildsycoca5.log"; fail "kbuildsycoca5"; }
  fi
  start=(dolphin --new-window)
  menu_key=Menu
fi

# The file manager in French, and the program it starts with it.
LANG=fr_FR.UTF-8 LANGUAGE=fr "${start[@]}" "$folder" >"$work/$manager.log" 2>&1 &
x_pids+=($!)
app_pid=$!
browser=$(wait_window '^dossier') || { cat "$work/$manager.log"; fail "$manager ne s'ouvre pas"; }
app_pid="" # the windows looked for from here on are the program's

# choose FILE LABEL [ABSENT]: FILE selected (typed: both file managers
# select the name typed), the menu of the file, LABEL chosen.
choose() {
  activate "$browser"
  xdotool type --delay 80 "$1"
  sleep 1
  if [[ $manager == nemo ]]; then
    xdotool key Escape # ends the typed search, the file still selected
  fi
  xdotool key "$menu_key"
  timeout 60 "$python" "$here/filemanager_check.py" "$manager" "$2" ${3:+"$3"} || { shot "zz-menu-$1"; fail "menu de $1"; }
}

# ready WRITTEN NAME: the window the action opened; Enter, then WRITTEN
# appears; the completion box closed, F3.
ready() {
  local main pid
  main=$(xdotool_search_title) || fail "$2 : la fenêtre ne s'ouvre pas"
  shot "$2"
  activate "$main"
  xdotool key Return
  for _ in $(seq 300); do [[ -f $1 ]] && break; sleep 0.1; done
  [[ -f $1 ]] || fail "$2 puis Entrée : $(basename "$1") n'est pas écrit ($(ls "$folder"))"
  sleep 1
  xdotool key Return
  pid=$(xdotool getwindowpid "$main")
  sleep 0.5
  activate "$main"
  xdotool key F3
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$pid" 2>/dev/null && fail "$2 : F3 ne ferme pas le programme"
  log "$2 : prête, Entrée, $(basename "$1") écrit"
}
xdotool_search_title() {
  local id
  for _ in $(seq $((kWindowTimeout * 10))); do
    id=$(xdotool search --onlyvisible --name 'Qorvan Dererezi - Version 1\.0' 2>/dev/null | head -n 1) || true
    [[ -n $id ]] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

choose film.avi "Découper avec Qorvan Dererezi" "Joindre avec Qorvan Dererezi"
ready "$folder/film.002" "01-$manager-decouper"
choose film.001 "Joindre avec Qorvan Dererezi"
ready "$folder/film_Qorvan.avi" "02-$manager-joindre"
cmp "$folder/film.avi" "$folder/film_Qorvan.avi" || fail "film_Qorvan.avi diffère de film.avi"
log "$manager : Découper avec, puis Joindre avec : film.avi rendu à l'identique"
