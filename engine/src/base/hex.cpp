// SPDX-License-Identifier: MIT
#include "base/hex.h"

namespace Fonctions {

std::string HexDigits(std::uint64_t value, std::size_t count, HexCase letters)
{
    const char* digits = letters == HexCase::Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string out(count, '0');
    // Fills the string from its last digit back, four bits per step, so only the low 4 * count
    // bits show: 0x1F3 with count 2 gives "F3", and a count above 16 pads with zeros.
    for (std::size_t i = count; i-- > 0; value >>= 4)
        out[i] = digits[value & 0xF];
    return out;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace Fonctions
