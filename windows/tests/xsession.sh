# SPDX-License-Identifier: MIT
# Sourced by the Windows window's tests: the desktop helpers
# (tests/lib/desktop.sh: an X server of their own for Wine's windows, a
# window manager, the processes to end on the way out) and a Wine prefix on
# that display. Exits 77 (a skip) when Xvfb cannot start. The caller sets
# wine after sourcing this (the project's Wine prefix functions set a
# default) and traps x_cleanup on EXIT.
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/lib/desktop.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/wineprefix.sh"
wineserver=${QORVAN_WINESERVER:-$wineserver}
x_wine_started=""

x_cleanup() {
  if [[ -n $x_wine_started ]]; then
    "$wineserver" -k 2>/dev/null || true
  fi
  desktop_cleanup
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
