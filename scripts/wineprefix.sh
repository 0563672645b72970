# SPDX-License-Identifier: MIT
# Sourced by the Windows test scripts: fresh_wine_prefix FOLDER makes a
# fresh Wine prefix of our own there, quiet, with no window, no .NET and no
# HTML engine to offer; UTF-8 so that Wine hands accented arguments over
# as they are. Sets wine and wineserver.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

fresh_wine_prefix() {
  export LC_ALL=C.UTF-8
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  "$wineserver" -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  # One server for every program after this, stopped on the way out. Its
  # first program starts Wine's background services, which inherit that
  # program's outputs: wineboot, with its outputs on /dev/null, so that no
  # later pipe (test discovery, ctest, $(...)) is held open by them.
  "$wineserver" -p
  trap '"$wineserver" -k 2>/dev/null || true' EXIT
  "$wine" wineboot --init >/dev/null 2>&1 </dev/null
  # The desktop process, which the first program with a window (Qt's
  # offscreen platform too) would start holding ctest's pipes open.
  "$wine" rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1 </dev/null
}
