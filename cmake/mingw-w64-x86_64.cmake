# SPDX-License-Identifier: MIT
# Cross build for 64-bit Windows with Debian's MinGW-w64 (the "posix"
# thread model, which std::thread needs):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# The MinGW runtime (libgcc, libstdc++, winpthread) is linked into every
# program and DLL, as into the Qt that scripts/qt-windows.sh builds: an .exe
# runs with no runtime DLL beside it, and no two copies of one runtime DLL
# can meet. When Wine is installed it runs the programs the build needs to
# run (test discovery, ctest).
#
# With Qt, Qt's own toolchain file loads this one:
#   -DCMAKE_TOOLCHAIN_FILE=<qt>/lib/cmake/Qt6/qt.toolchain.cmake
#   -DQT_CHAINLOAD_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
# CMake packages too from the target's root only.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Hardened as the Debian packages are (dpkg-buildflags): the stack
# protector and _FORTIFY_SOURCE, whose checks GCC's libssp gives (linked in
# like the rest of the runtime); ASLR with high entropy and DEP, which the
# linker gives by default, asked for all the same so that they stay.
set(qorvan_hardening "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
set(CMAKE_C_FLAGS_INIT "${qorvan_hardening}")
set(CMAKE_CXX_FLAGS_INIT "${qorvan_hardening}")
set(qorvan_link "-static -fstack-protector-strong -Wl,--dynamicbase,--nxcompat,--high-entropy-va")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${qorvan_link}")
# The import library of a DLL would be found first: take the static ones.
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${qorvan_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${qorvan_link}")

if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  find_program(QORVAN_WINE NAMES wine64 wine PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
  if(QORVAN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QORVAN_WINE})
  endif()
endif()
