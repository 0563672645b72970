// SPDX-License-Identifier: MIT
#include "platform/namecase.h"

#include <algorithm>

namespace Fonctions {

// Names here differ by case, so a name is its own key.
std::string FileNameKey(std::string_view name)
{
    return std::string(name);
}

std::string PathKey(const std::filesystem::path& path)
{
    // Purely lexical: "/a/./b/../c" becomes "/a/c", and links are not followed.
    const auto u8 = path.lexically_normal().generic_u8string();
    return std::string(u8.begin(), u8.end());
}

bool DifferInCaseOnly(std::string_view a, std::string_view b)
{
    // ASCII only: "FILM.AVI" and "film.avi" differ in case alone, while "É" and "é" count as
    // different.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a != b && a.size() == b.size() &&
        std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace Fonctions
