// SPDX-License-Identifier: MIT
// How the system compares file names: byte for byte where names tell
// letter case apart (Linux), regardless of ASCII letter case where they
// do not (Windows). Lists written by other programs name files in the
// case they saw.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Fonctions {

// The form under which two names of one folder are the same file.
std::string FileNameKey(std::string_view name);

// The form under which two absolute paths are the same file, as far as
// their spelling tells (UTF-8).
std::string PathKey(const std::filesystem::path& path);

// Whether the two names differ in letter case alone (which this system
// may or may not ignore).
bool DifferInCaseOnly(std::string_view a, std::string_view b);

} // namespace Fonctions
