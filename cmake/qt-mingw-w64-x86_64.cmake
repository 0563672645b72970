# SPDX-License-Identifier: MIT
# The compilers Qt for Windows is built with (scripts/qt-windows.sh): the
# same MinGW-w64 "posix" compilers as the project, nothing else, so that
# Qt's own build decides how it links.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
# Qt takes its third-party libraries from its own source: the common
# settings keep pkg-config off the build machine's.

# The MinGW runtime (libgcc, libstdc++, winpthread) goes into every DLL and
# program, as into the project's own: no runtime DLL to ship or to mismatch.
# Qt's "static_runtime" feature exists only for a static Qt.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
