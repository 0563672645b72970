# SPDX-License-Identifier: MIT
# What the project's toolchain file (mingw-w64-x86_64.cmake) and Qt for
# Windows' (qt-mingw-w64-x86_64.cmake) share, so that both are built by the
# same compilers against the same libraries: 64-bit Windows, Debian's
# MinGW-w64 "posix" compilers (the thread model std::thread needs), the
# target's headers and libraries under its own root only.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QORVAN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QORVAN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QORVAN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QORVAN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QORVAN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# pkg-config must not offer the build machine's own libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${CMAKE_FIND_ROOT_PATH}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
