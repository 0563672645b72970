# SPDX-License-Identifier: MIT
# The licences that come with the deployment, included by deploy.cmake.
# carries_<file>: what each program or DLL that may be deployed holds
# inside it, as "name|licence texts" (the texts under licences/, or our own
# LICENCE.txt). deploy.cmake refuses to deploy a binary missing here, and
# ships exactly the texts that the deployed binaries call for.
#
# Qt comes from Debian's qt6-base source: Debian's copyright file of that
# very source gives the copyright and licence of Qt and of every library
# bundled in it. The MinGW-w64 runtime (libstdc++, libgcc, winpthreads and
# the C runtime's start-up code) is linked into every binary.
set(notice_source_Qt.txt /usr/share/doc/libqt6core6/copyright)
set(notice_source_LGPL-3.txt /usr/share/common-licenses/LGPL-3)
set(notice_source_GPL-3.txt /usr/share/common-licenses/GPL-3)
set(notice_source_GCC.txt /usr/share/doc/gcc-mingw-w64-base/copyright)
set(notice_source_MinGW-w64.txt /usr/share/doc/mingw-w64-common/copyright)
set(notice_source_zlib.txt /usr/share/doc/libz-mingw-w64/copyright)

set(ours "Qorvan Dererezi|LICENCE.txt")
set(runtime "environnement d'exécution MinGW-w64 : libstdc++, libgcc, winpthreads|GCC.txt GPL-3.txt MinGW-w64.txt")
set(zlib "zlib|zlib.txt")
set(qt "Qt 6|Qt.txt LGPL-3.txt GPL-3.txt")
set(carries_qorvan-dererezi.exe "${ours}" "${zlib}" "${runtime}")
set(carries_dererezi.exe "${ours}" "${zlib}" "${runtime}")
set(carries_QVcmd.dll "${ours}" "${runtime}")
set(carries_Qt6Core.dll "Qt 6 Core, avec PCRE2, zlib, double-conversion, TinyCBOR, SHA-3, RFC 6234, MD4, MD5, easing|Qt.txt LGPL-3.txt GPL-3.txt" "${runtime}")
set(carries_Qt6Gui.dll "Qt 6 Gui, avec libpng, FreeType, HarfBuzz, md4c|Qt.txt LGPL-3.txt GPL-3.txt" "${runtime}")
set(carries_Qt6Widgets.dll "Qt 6 Widgets|Qt.txt LGPL-3.txt GPL-3.txt" "${runtime}")
set(carries_qwindows.dll "Qt 6, module windows|Qt.txt LGPL-3.txt GPL-3.txt" "${runtime}")
set(carries_qwindowsvistastyle.dll "Qt 6, style windowsvista|Qt.txt LGPL-3.txt GPL-3.txt" "${runtime}")
