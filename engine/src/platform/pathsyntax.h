// SPDX-License-Identifier: MIT
// How this system writes a path: what separates its folders and which
// characters a file name cannot hold.
#pragma once

#include <string>
#include <string_view>

namespace Fonctions {

// Where the folder part of a path ends: the position of its last
// separator ("/" on POSIX; "\" or "/" on Windows, or the colon of a drive
// such as "C:film.avi"), npos when it has none.
std::string::size_type EndOfFolder(const std::string& path);

// The ASCII characters a file name of this system cannot hold, besides
// the control characters no name may hold anywhere.
std::string_view ForbiddenNameCharacters();

} // namespace Fonctions
