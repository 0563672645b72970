// SPDX-License-Identifier: MIT
// Hexadecimal digits, as the side files, the digests and the hidden
// names write them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Fonctions {

enum class HexCase { Lower, Upper };

// The last count hexadecimal digits of value, most significant first
// ("00f3" for 0xF3 and 4).
std::string HexDigits(std::uint64_t value, std::size_t count, HexCase letters);

// The value of one hexadecimal digit of either case; -1 for any other
// character.
int HexValue(char c);

} // namespace Fonctions
