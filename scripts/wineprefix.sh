# SPDX-License-Identifier: MIT
# Sourced by the Windows test scripts: fresh_wine_prefix FOLDER makes a
# fresh Wine prefix of our own there (start_wine_prefix, a prefix on the
# display already set), quiet, with no window, no .NET and no
# HTML engine to offer; UTF-8 so that Wine hands accented arguments over
# as they are. Sets wine and wineserver.
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

# start_wine_prefix FOLDER: our Wine settings for the prefix in FOLDER, one
# server for every program after this (the caller stops it), the prefix
# made. The server's first program starts Wine's background services, which
# inherit that program's outputs: wineboot, with its outputs on /dev/null,
# so that no later pipe (test discovery, ctest, $(...)) is held open by them.
start_wine_prefix() {
  export LC_ALL=C.UTF-8
  export WINEPREFIX=$1
  export WINEDEBUG=-all
  # No menu entries or icons written into the host user's home.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$WINEPREFIX"
  "$wineserver" -p
  "$wine" wineboot --init >/dev/null 2>&1 </dev/null
}

fresh_wine_prefix() {
  unset DISPLAY WAYLAND_DISPLAY
  WINEPREFIX=$1 "$wineserver" -k 2>/dev/null || true
  rm -rf "$1"
  trap '"$wineserver" -k 2>/dev/null || true' EXIT
  start_wine_prefix "$1"
  # The desktop process, which the first program with a window (Qt's
  # offscreen platform too) would start holding ctest's pipes open.
  "$wine" rundll32.exe user32.dll,GetDesktopWindow >/dev/null 2>&1 </dev/null
}
