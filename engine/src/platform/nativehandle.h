// SPDX-License-Identifier: MIT
// What the system hands back for an open file or folder: a descriptor on
// POSIX, a HANDLE on Windows. Only the _posix and _windows files look
// inside it.
#pragma once

namespace Fonctions {

#ifdef _WIN32
using NativeHandle = void*;
#else
using NativeHandle = int;
#endif

} // namespace Fonctions
