#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The window for 64-bit Windows, tested under Wine: Qt for Windows built
# from Debian's source (scripts/qt-windows.sh; cached, so only the first run
# pays for it), then qorvan-dererezi.exe and QVcmd.dll with their Qt Test
# suites, QVcmd's registration, the deployment folder, a desktop session on
# Xvfb, the zip and the installer, in build-windows/window/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$root/build-windows/window
SECONDS=0

bash scripts/deps.sh ccache cmake ninja-build g++-mingw-w64-x86-64-posix wine64 \
  libz-mingw-w64-dev dpkg-dev qt6-base-dev qt6-base-dev-tools qt6-translations-l10n \
  nsis fonts-wine fonts-dejavu-core xvfb openbox xdotool imagemagick x11-utils unzip python3-pefile

qt=$(bash scripts/qt-windows.sh | tail -n 1)
echo "Qt pour Windows : $qt (${SECONDS} s)"

# A fresh Wine prefix of our own, as for the engine's tests; the installer
# test makes another one for itself.
source scripts/wineprefix.sh
source scripts/windows-ccache.sh
mkdir -p "$build"
fresh_wine_prefix "$build/wineprefix"

# Qt's toolchain file loads the project's; Debian keeps the host Qt's CMake
# files in the multiarch folder.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$wine" -DQORVAN_ENGINE_TESTS=OFF
cmake --build "$build" -j2

# The tests find Qt's DLLs on Wine's search path, and Qt its plugins beside
# them; the deployment, desktop and installer tests take it away again.
# The engine's tests ran in scripts/test-windows.sh and are not built here.
qt_bin=$(readlink -f "$qt/bin")
WINEPATH="Z:${qt_bin//\//\\}" ctest --test-dir "$build" --output-on-failure --timeout 600 -j2
echo "test-windows-window.sh : ${SECONDS} s"
