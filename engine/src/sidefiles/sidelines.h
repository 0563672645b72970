// SPDX-License-Identifier: MIT
// The lines of a side file, whichever kind: the .sfv we write and the
// lists other programs leave are all read through here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Fonctions::SideLines {

// Longest line read, CR LF excluded: a file name of 255 UTF-8 code units
// many times over.
inline constexpr std::size_t kMaxLine = 4096;

// Takes the next line off text, without its LF or CR LF.
std::string_view NextLine(std::string_view& text);

// The same, counting it in number; refuses a line longer than kMaxLine.
std::string_view TakeLine(std::string_view& text, std::size_t& number, const std::string& sidePath);

// Refuses a side file (of any of the kinds read) whose line cannot be read,
// saying which line and why.
[[noreturn]] void Unusable(const std::string& sidePath, std::size_t line, const std::string& why);

} // namespace Fonctions::SideLines
