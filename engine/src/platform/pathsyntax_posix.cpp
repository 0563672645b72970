// SPDX-License-Identifier: MIT
#include "platform/pathsyntax.h"

namespace Fonctions {

std::string::size_type EndOfFolder(const std::string& path)
{
    // "/film.avi" gives 0, and a name with no slash gives npos.
    return path.rfind('/');
}

std::string_view ForbiddenNameCharacters()
{
    return "/";
}

} // namespace Fonctions
