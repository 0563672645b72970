// SPDX-License-Identifier: MIT
#include "platform/pathsyntax.h"

namespace Fonctions {

std::string::size_type EndOfFolder(const std::string& path)
{
    const auto pos = path.find_last_of("\\/");
    const bool drive = path.size() >= 2 && path[1] == ':' &&
        ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    // The drive counts only when no separator is found: "C:film.avi" gives 1, its colon, and
    // "C:\dir\film.avi" gives 6.
    return pos == std::string::npos && drive ? 1 : pos;
}

std::string_view ForbiddenNameCharacters()
{
    return "/\\:*?\"<>|";
}

} // namespace Fonctions
