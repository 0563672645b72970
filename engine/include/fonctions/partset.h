// SPDX-License-Identifier: MIT
// The on-disk form of a part set, shared by the split and the join.
//
// Splitting "film.avi" into N parts of P bytes writes, beside it:
//
//   film.001   header (8 bytes), then source bytes 0 .. min(P, L) - 1
//   film.002   source bytes P .. 2P - 1
//   ...
//   film.N     the last 1 .. P source bytes
//
// The base name is the file name less its last four characters and the
// extension field its last three, counted in characters, whatever they are
// (no dot is looked for: "README" gives RE.001 and the field "DME").
// Part k is named base + PartSuffix(k): ".001" .. ".099", ".100" .. ".999".
//
// Header of the first part, one byte per character, Windows-1252:
//
//   offset 0  length 3  extension field   "avi"
//   offset 3  length 2  separator         0x20 0x20
//   offset 5  length 3  count field       N in decimal, zero-padded: "005"
//   offset 8            data
//
//   film.avi in 5 parts: 61 76 69 20 20 30 30 35
//
// There is no magic number, no checksum and no record of the part size or
// of the full name: the set describes itself through its first part only.
// A reader takes the extension from bytes 0..3 with trailing blanks
// removed (byte 3 is the first separator blank) and the count from bytes
// 5..7, blanks around the digits allowed. Both separator blanks (bytes 3
// and 4) tell a header our split wrote from another program's first bytes
// that merely read as one: asked to read a set plain, a first part that
// has them is taken as ours all the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Fonctions::PartSet {

inline constexpr std::size_t kHeaderSize = 8;
inline constexpr std::size_t kExtensionOffset = 0;
inline constexpr std::size_t kExtensionSize = 3;
inline constexpr std::size_t kSeparatorOffset = 3;
inline constexpr std::size_t kSeparatorSize = 2;
inline constexpr std::size_t kCountOffset = 5;
inline constexpr std::size_t kCountSize = 3;

// The count field has three digits.
inline constexpr int kMaxParts = 999;
// The byte count of a part must fit a signed 32-bit integer.
inline constexpr std::int32_t kMaxPartSizeKb = 2'097'151;
inline constexpr std::uint64_t kKilobyte = 1024;
// Characters that the base name drops from the end of a file name.
inline constexpr std::size_t kSuffixChars = 4;

using Header = std::array<unsigned char, kHeaderSize>;

// extensionField: exactly three Windows-1252 bytes; partCount: 1..999.
Header EncodeHeader(std::string_view extensionField, int partCount);

struct HeaderFields {
    std::string extension;  // UTF-8, trailing blanks removed
    std::string countField; // the three count bytes as UTF-8 text, for messages
};
HeaderFields DecodeHeader(const Header& header);

// The part count that a count field reads as, when it is 1..999.
std::optional<int> ParseCount(const Header& header);

} // namespace Fonctions::PartSet

namespace Fonctions {

// The number a part's name ends with: ".001" for 1, ".010" for 10,
// ".100" for 100, ".1000" for 1000.
std::string PartSuffix(int n);

} // namespace Fonctions
