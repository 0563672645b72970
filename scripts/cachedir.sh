# SPDX-License-Identifier: MIT
# Sourced by the scripts that keep a cache outside the clone (Qt for
# Windows, the Windows builds' ccache), so that they all choose it alike.

# cache_dir NAME: /var/cache/qorvan/NAME when it can be written, else
# $XDG_CACHE_HOME/qorvan/NAME (not made here).
cache_dir() {
  if mkdir -p "/var/cache/qorvan/$1" 2>/dev/null && [[ -w /var/cache/qorvan/$1 ]]; then
    echo "/var/cache/qorvan/$1"
  else
    echo "${XDG_CACHE_HOME:-$HOME/.cache}/qorvan/$1"
  fi
}
