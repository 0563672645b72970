#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program on a virtual X server with the accessibility bus
# (AT-SPI) running, read by a client as a screen reader reads it
# (screen_reader_check.py, through pyatspi): its controls are found by
# name, the lists followed from the keyboard (xdotool) as a screen reader
# hears them, and "Découper" pressed through its action splits the file;
# then a long split, its progress dialog heard at a pace a reader follows,
# cancelled through its Annuler. Where it may (root), the program runs in a
# mount namespace of its own with a second drive, /mnt/qorvan-cle.
#
#   screen_reader_test.sh PROGRAM
#
# Exit 77 (a skip) when Xvfb, dbus-run-session or pyatspi is missing.
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)
readonly kSkip=77
python=/usr/bin/python3 # Debian's, which has pyatspi

command -v Xvfb >/dev/null && command -v dbus-run-session >/dev/null || { echo "Xvfb ou D-Bus absent : test sauté"; exit "$kSkip"; }
command -v xdotool >/dev/null || { echo "ÉCHEC : xdotool absent (scripts/deps.sh l'installe)" >&2; exit 1; }
"$python" -c 'import pyatspi' 2>/dev/null || { echo "pyatspi absent : test sauté"; exit "$kSkip"; }

if [[ -z ${QORVAN_IN_SESSION:-} ]]; then
  # A session bus of its own; the accessibility bus starts on it on demand.
  QORVAN_IN_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qorvan-lecteur.XXXXXX")
xvfb_pid="" app_pid=""
cleanup() {
  for pid in "$app_pid" "$xvfb_pid"; do
    if [[ -n $pid ]] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
fail() { echo "ÉCHEC : $*" >&2; [[ -f $work/program.log ]] && cat "$work/program.log" >&2; exit 1; }

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/run LC_ALL=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME WAYLAND_DISPLAY NO_AT_BRIDGE QT_ACCESSIBILITY
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { echo "Xvfb ne démarre pas : test sauté"; exit "$kSkip"; }
export DISPLAY=":$(tr -dc 0-9 <"$work/display")"

mkdir -p "$work/x"
head -c 3000 /dev/urandom >"$work/x/film.avi"
echo "à ne pas découper" >"$work/x/notes.txt"
# Long to split: a few seconds of progress dialog even on a fast disk.
truncate -s 6G "$work/x/série.bin"
mkdir -p "$work/cle"
two_drives=0
if unshare -m true 2>/dev/null; then
  two_drives=1
  # Only this program sees the mounts: a tmpfs over /mnt (not a drive) and
  # on it a folder of ours bound as one.
  unshare -m bash -c 'mount -t tmpfs qorvan /mnt && mkdir /mnt/qorvan-cle &&
    mount --bind "$1" /mnt/qorvan-cle && shift && exec "$@"' mounts "$work/cle" \
    "$program" "$work/x/film.avi" >"$work/program.log" 2>&1 &
else
  "$program" "$work/x/film.avi" >"$work/program.log" 2>&1 &
fi
app_pid=$!
window=""
# A minute: after a test that wrote gigabytes, the disk may still be busy.
for _ in $(seq 600); do
  window=$(xdotool search --all --onlyvisible --pid "$app_pid" --name 'Qorvan Dererezi - Version' 2>/dev/null | head -n 1) || true
  [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || fail "la fenêtre ne s'ouvre pas"

timeout 110 "$python" "$here/screen_reader_check.py" "Qorvan Dererezi" "$window" "$two_drives" || fail "le lecteur d'écran ne trouve pas ou n'entend pas ce qu'il faut"
# The press splits the file (1400 Ko: one part) and the completion box
# comes up.
for _ in $(seq 300); do [[ -f $work/x/film.001 ]] && break; sleep 0.1; done
[[ -f $work/x/film.001 && ! -e $work/x/film.002 ]] || fail "l'appui par le lecteur d'écran n'a pas découpé film.avi : $(ls "$work/x")"
cmp <(tail -c +9 "$work/x/film.001") "$work/x/film.avi" || fail "film.001 ne redonne pas film.avi"
echo "« Découper » appuyé par le lecteur d'écran : film.avi découpé"
# Annuler took back every part of série.bin (unless it was all done, its
# side file written last).
for _ in $(seq 100); do [[ -e $work/x/série.001 && ! -e $work/x/série.sfv ]] || break; sleep 0.1; done
[[ ! -e $work/x/série.001 || -e $work/x/série.sfv ]] || fail "Annuler a laissé des parties de série.bin"
