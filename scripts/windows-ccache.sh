# SPDX-License-Identifier: MIT
# Sourced by the Windows build scripts: the cross compiler runs through
# ccache, its cache beside Qt for Windows' (outside the clone, rebuilt when
# missing), so a later run or another clone compiles only what changed.
# Paths are hashed relative to the clone. The README's test command keeps
# to its build folders and does not use it.
if command -v ccache >/dev/null; then
  source scripts/cachedir.sh
  CCACHE_DIR=$(cache_dir ccache-windows)
  export CCACHE_DIR
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=4G
fi
