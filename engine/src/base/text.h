// SPDX-License-Identifier: MIT
// Character-level helpers for file names (UTF-8) and for the part-set
// header (Windows-1252, one byte per character).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Fonctions::Text {

// The code points of a UTF-8 text; nullopt when it is not valid UTF-8
// (overlong forms, surrogates and values above U+10FFFF included).
std::optional<std::u32string> DecodeUtf8(std::string_view text);

std::string EncodeUtf8(std::u32string_view text);

// One Windows-1252 byte per character; nullopt when a character has no
// place in that code page. A letter followed by a combining accent (the
// decomposed form some systems give names, e + U+0301) counts as the one
// accented letter it stands for when the code page has it.
std::optional<std::string> ToWindows1252(std::u32string_view text);

// Where the last count characters of text begin (an index into text). A
// combining accent belongs to the character before it, so that a name
// written in decomposed form is cut where the user sees its characters.
std::size_t TailStart(std::u32string_view text, std::size_t count);

// Whether c is one of the invisible formatting characters (Unicode's Cf:
// bidirectional marks and embeddings, zero-width characters, the BOM,
// tags...) or a line or paragraph separator: characters that can make a
// printed name read as another one, or break its line.
bool IsInvisibleFormat(char32_t c);

// Every byte decodes; the five holes of the code page (81, 8D, 8F, 90, 9D)
// come back as the C1 controls of the same value, as Windows does.
std::u32string FromWindows1252(std::string_view bytes);

} // namespace Fonctions::Text
