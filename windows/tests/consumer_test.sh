#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Another Windows program builds against QVcmd as installed (QVcmd.dll, its
# import library, headers and CMake package) with find_package, and runs
# under Wine with the installed DLL.
#
#   consumer_test.sh CMAKE BUILD_DIR SOURCE_DIR WORK QT_TOOLCHAIN CHAINLOADED_TOOLCHAIN WINE
set -euo pipefail
cmake=$1 build=$2 source=$3 work=$4 qt_toolchain=$5 chainloaded=$6 wine=$7

fail() { echo "ÉCHEC : $*" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "installation"; }
for file in bin/QVcmd.dll lib/libQVcmd.dll.a include/qvcmd/qorvancmd.h lib/cmake/QVcmd/QVcmdConfig.cmake; do
  [[ -f $prefix/$file ]] || fail "$file absent de l'installation"
done

# The package is named by its folder: the cross build's find roots would
# hide a CMAKE_PREFIX_PATH.
consumer=$work/consumer
"$cmake" -S "$source/tests/consumer" -B "$consumer" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt_toolchain" -DQT_CHAINLOAD_TOOLCHAIN_FILE="$chainloaded" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DQVcmd_DIR="$prefix/lib/cmake/QVcmd" >"$work/consumer.log" 2>&1 &&
  "$cmake" --build "$consumer" >>"$work/consumer.log" 2>&1 || {
  cat "$work/consumer.log" >&2
  fail "le programme extérieur ne se construit pas"
}
cp "$prefix/bin/QVcmd.dll" "$consumer/"
# The platform as an argument: Wine hands no QT_ variable to the program.
out=$("$wine" "$consumer/qvcmd-consumer.exe" -platform offscreen 2>/dev/null | tr -d '\r')
# Caption, CellDefault (the resting look of Default_), one click.
[[ $out == "Essai 4 1" ]] || fail "programme extérieur : « $out »"
echo "programme extérieur construit sur QVcmd installé : $out"
