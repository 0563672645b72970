// SPDX-License-Identifier: MIT
#include "platform/namecase.h"

#include <algorithm>

#include <windows.h>

namespace Fonctions {

namespace {

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// NTFS folds far more than ASCII, but the lists other programs write
// differ from the folder in the ASCII letters of a name (FILM.AVI.001).
std::string FileNameKey(std::string_view name)
{
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(), Lower);
    return key;
}

std::string PathKey(const std::filesystem::path& path)
{
    // Windows names ignore case, accented letters included.
    std::wstring wide = path.lexically_normal().generic_wstring();
    ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    const auto u8 = std::filesystem::path(wide).u8string();
    return std::string(u8.begin(), u8.end());
}

bool DifferInCaseOnly(std::string_view a, std::string_view b)
{
    return a != b && FileNameKey(a) == FileNameKey(b);
}

} // namespace Fonctions
