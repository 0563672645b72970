# SPDX-License-Identifier: MIT
# Sourced by the desktop sessions (the window on Linux, the Windows build
# under Wine) and the Windows tests that need a display: an X server of
# their own (Xvfb on a free display it chooses itself, 1024 x 768 at
# 96 DPI), a window manager (openbox), and the program's windows found,
# clicked and captured as a person would see them (xdotool, ImageMagick's
# import).
#
# The caller sets kWindowTimeout (seconds to wait for a window), shots (the
# screenshot folder), app_pid (the program running: wait_window gives up
# when it ends, desktop_cleanup ends it; cleared once waited for) and main
# (its main window, for click_client); x_match_pid=yes makes wait_window
# take only the program's own windows. x_pids holds the other processes to
# end on the way out and x_work is a scratch folder removed then:
#   trap desktop_cleanup EXIT
# Exits 77 (a skip) when Xvfb is missing or cannot start.

readonly screen_width=1024 screen_height=768
x_work=$(mktemp -d "${TMPDIR:-/tmp}/qorvan-desktop.XXXXXX")
x_pids=()
x_display=""
x_match_pid=""
app_pid=""

desktop_cleanup() {
  # Only what the session started, by process id, newest first.
  local pids=("${x_pids[@]}") i
  [[ -n $app_pid ]] && pids+=("$app_pid")
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
    if kill -0 "${pids[i]}" 2>/dev/null; then
      kill "${pids[i]}" 2>/dev/null || true
      wait "${pids[i]}" 2>/dev/null || true
    fi
  done
  rm -rf "$x_work"
}

# EPOCHREALTIME takes the locale's decimal separator ("," in French).
start_us=${EPOCHREALTIME/[.,]/}
log() { # the time since the start, then the text
  local tenths=$(((${EPOCHREALTIME/[.,]/} - start_us) / 100000))
  echo "[$((tenths / 10)).$((tenths % 10)) s] $*"
}

shot() { # NAME [WINDOW]: the whole screen, or one window with its frame
  local file="$shots/$1.png"
  if [[ -n ${2:-} ]]; then
    import -display "$DISPLAY" -window "$2" -frame "$file" || echo "capture $1 manquée" >&2
  else
    import -display "$DISPLAY" -window root "$file" || echo "capture $1 manquée" >&2
  fi
}

fail() { # the reason, a capture of the screen when there is one, exit 1
  echo "ÉCHEC : $*" >&2
  if [[ -n $x_display ]]; then shot zz-echec; fi
  exit 1
}

# The X server and the window manager are the desktop's, not ours: when a
# reproducibility check moves the program's clock with libfaketime, they
# keep the true one (with the clock 400 days ahead, the window came late
# or not at all in about one run out of two). A prefix, so that $! stays
# the server's own process.
x_clock=()
if [[ ${LD_PRELOAD:-} == *libfaketime* ]]; then
  x_clock=(env -u LD_PRELOAD -u FAKETIME -u FAKETIME_SHARED)
fi

start_xvfb() { # sets and exports DISPLAY
  command -v Xvfb >/dev/null || { echo "Xvfb absent : test sauté"; exit 77; }
  "${x_clock[@]}" Xvfb -displayfd 3 -screen 0 ${screen_width}x${screen_height}x24 -dpi 96 -nolisten tcp -noreset \
    3>"$x_work/display" >"$x_work/xvfb.log" 2>&1 &
  x_pids+=($!)
  local _
  for _ in $(seq 100); do
    [[ -s $x_work/display ]] && break
    kill -0 "${x_pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  if [[ ! -s $x_work/display ]]; then
    echo "Xvfb ne démarre pas : test sauté"
    cat "$x_work/xvfb.log"
    exit 77
  fi
  x_display=":$(tr -dc 0-9 <"$x_work/display")"
  export DISPLAY=$x_display
}

# start_openbox: the window manager, up once it has claimed the root
# window; its log and 1 when it stops or never does.
start_openbox() {
  "${x_clock[@]}" openbox --sm-disable >"$x_work/openbox.log" 2>&1 &
  x_pids+=($!)
  local _
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    kill -0 "${x_pids[-1]}" 2>/dev/null || break
    sleep 0.1
  done
  cat "$x_work/openbox.log"
  return 1
}

# wait_window REGEX [TIMEOUT]: the id of a visible window whose title
# matches REGEX (with x_match_pid, one of the program's: --all asks for
# both the process and the title, not either).
wait_window() {
  local regex=$1 limit=$((${2:-$kWindowTimeout} * 10)) id _ by_pid=()
  [[ -n $x_match_pid ]] && by_pid=(--all --pid "$app_pid")
  for _ in $(seq "$limit"); do
    id=$(xdotool search "${by_pid[@]}" --onlyvisible --name "$regex" 2>/dev/null | head -n 1) || true
    [[ -n $id ]] && { echo "$id"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

wait_gone() { # WINDOW: destroyed or hidden
  local _
  for _ in $(seq $((kWindowTimeout * 10))); do
    xdotool getwindowname "$1" >/dev/null 2>&1 || return 0
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable' || return 0
    sleep 0.1
  done
  return 1
}

wait_active() { # WINDOW: the window manager gave it the focus
  local _
  for _ in $(seq $((kWindowTimeout * 10))); do
    [[ $(xdotool getactivewindow 2>/dev/null) == "$1" ]] && return 0
    sleep 0.1
  done
  return 1
}

# activate WINDOW: asks the window manager for the focus; --sync alone would
# wait for ever on a window that never gets it.
activate() { timeout 10 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true; }

title_of() { xdotool getwindowname "$1" 2>/dev/null || true; }

# click_client X Y: a click at a point of the main window's designed client
# area (387 x 210 pixels below the menu bar).
click_client() {
  local height
  height=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
  xdotool mousemove --window "$main" "$1" $((height - 210 + $2)) click 1
}

# quit_program LOG: F3 on the main window; the program must end by itself,
# with code 0 (else its output, LOG, is shown).
quit_program() {
  local output=$1 status=0
  activate "$main"
  xdotool key F3
  for _ in $(seq $((kWindowTimeout * 10))); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "F3 ne ferme pas le programme"
  wait "$app_pid" || status=$?
  app_pid=""
  [[ $status -eq 0 ]] || { cat "$output"; fail "le programme finit avec le code $status"; }
  log "F3 : programme terminé (code 0)"
}
