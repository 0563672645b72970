# SPDX-License-Identifier: MIT
# Sourced by the Windows window's tests: an X server of their own (Xvfb, a
# free display chosen by Xvfb itself) for Wine's windows, and the process
# ids to end on the way out. Exits 77 (a skip) when Xvfb cannot start.
# The caller sets wine after sourcing this (the project's Wine prefix
# functions set a default).
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/wineprefix.sh"
wineserver=${QORVAN_WINESERVER:-$wineserver}
x_wine_started=""

x_pids=()
x_work=$(mktemp -d "${TMPDIR:-/tmp}/qorvan-wine-x.XXXXXX")
x_cleanup() {
  # Only what these tests started, by process id, newest first.
  local i
  if [[ -n $x_wine_started ]]; then
    "$wineserver" -k 2>/dev/null || true
  fi
  for ((i = ${#x_pids[@]} - 1; i >= 0; i--)); do
    if kill -0 "${x_pids[i]}" 2>/dev/null; then
      kill "${x_pids[i]}" 2>/dev/null || true
      wait "${x_pids[i]}" 2>/dev/null || true
    fi
  done
  rm -rf "$x_work"
}

start_xvfb() {
  command -v Xvfb >/dev/null || { echo "Xvfb absent : test sauté"; exit 77; }
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp -noreset \
    3>"$x_work/display" >"$x_work/xvfb.log" 2>&1 &
  x_pids+=($!)
  local _
  for _ in $(seq 100); do
    [[ -s $x_work/display ]] && break
    sleep 0.1
  done
  [[ -s $x_work/display ]] || { echo "Xvfb ne démarre pas : test sauté"; cat "$x_work/xvfb.log"; exit 77; }
  DISPLAY=":$(tr -dc 0-9 <"$x_work/display")"
  export DISPLAY
}

start_openbox() {
  openbox --sm-disable >"$x_work/openbox.log" 2>&1 &
  x_pids+=($!)
  local _
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  cat "$x_work/openbox.log"
  return 1
}

# A Wine prefix of the test's own, made after start_xvfb: Wine's desktop
# process draws every window of a prefix with the display it was started
# on, and the widget tests start one on no display in the build's prefix.
x_wine_prefix() {
  x_wine_started=yes
  start_wine_prefix "$x_work/prefix"
  # Debian's fonts-wine (a Tahoma with the real one's widths: the menus'
  # face) where this Wine looks for the system's fonts. Debian has no
  # Verdana, the window's face: DejaVu Sans stands in, as on Linux.
  ln -sf /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
  "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v Verdana /d 'DejaVu Sans' /f >/dev/null 2>&1 </dev/null
}

# Wine shows the Linux file system as drive Z:.
windows_path() { local p; p=$(readlink -f "$1"); echo "Z:${p//\//\\}"; }
