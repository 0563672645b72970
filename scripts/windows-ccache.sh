# SPDX-License-Identifier: MIT
# Sourced by the Windows build scripts: the cross compiler runs through
# ccache, its cache beside Qt for Windows' (outside the clone, rebuilt when
# missing), so a later run or another clone compiles only what changed.
# Paths are hashed relative to the clone. The README's test command keeps
# to its build folders and does not use it.
if command -v ccache >/dev/null; then
  if mkdir -p /var/cache/qorvan/ccache-windows 2>/dev/null && [[ -w /var/cache/qorvan/ccache-windows ]]; then
    export CCACHE_DIR=/var/cache/qorvan/ccache-windows
  else
    export CCACHE_DIR=${XDG_CACHE_HOME:-$HOME/.cache}/qorvan/ccache-windows
  fi
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=4G
fi
