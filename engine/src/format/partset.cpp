// SPDX-License-Identifier: MIT
#include <fonctions/partset.h>

#include <fonctions/errors.h>
#include "base/text.h"

namespace Fonctions::PartSet {

// Converts between a header's fixed byte layout and its values: EncodeHeader writes the extension
// field, the separator blanks and a three-digit count, refusing a field of the wrong size or a
// count outside 1 to kMaxParts; DecodeHeader returns the extension and count fields as text;
// ParseCount reads the count alone as a number.
Header EncodeHeader(std::string_view extensionField, int partCount)
{
    if (extensionField.size() != kExtensionSize || partCount < 1 || partCount > kMaxParts)
        throw EngineError(ErrorKind::InvalidArgument, "En-tête impossible à écrire.");
    Header h{};
    for (std::size_t i = 0; i < kExtensionSize; ++i)
        h[kExtensionOffset + i] = static_cast<unsigned char>(extensionField[i]);
    for (std::size_t i = 0; i < kSeparatorSize; ++i)
        h[kSeparatorOffset + i] = ' ';
    // The count is written as three decimal digits, most significant first: for 42, 42/100 is 0,
    // 42/10%10 is 4 and 42%10 is 2, giving "042".
    h[kCountOffset + 0] = static_cast<unsigned char>('0' + partCount / 100);
    h[kCountOffset + 1] = static_cast<unsigned char>('0' + partCount / 10 % 10);
    h[kCountOffset + 2] = static_cast<unsigned char>('0' + partCount % 10);
    return h;
}

HeaderFields DecodeHeader(const Header& header)
{
    const auto bytes = [&](std::size_t offset, std::size_t size) {
        return std::string_view(reinterpret_cast<const char*>(header.data()) + offset, size);
    };
    // The field is read together with the first separator blank, so only
    // blanks at its end go.
    std::string_view ext = bytes(kExtensionOffset, kExtensionSize + 1);
    while (!ext.empty() && ext.back() == ' ')
        ext.remove_suffix(1);
    return { Text::EncodeUtf8(Text::FromWindows1252(ext)),
             Text::EncodeUtf8(Text::FromWindows1252(bytes(kCountOffset, kCountSize))) };
}

std::optional<int> ParseCount(const Header& header)
{
    std::string_view field(reinterpret_cast<const char*>(header.data()) + kCountOffset, kCountSize);
    // Blanks around the count are dropped, so " 7" reads as 7; a field of blanks only gives
    // nullopt.
    while (!field.empty() && field.front() == ' ')
        field.remove_prefix(1);
    while (!field.empty() && field.back() == ' ')
        field.remove_suffix(1);
    if (field.empty())
        return std::nullopt;
    int value = 0;
    for (char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // Zero, as read from "000", is refused like any value above kMaxParts.
    if (value < 1 || value > kMaxParts)
        return std::nullopt;
    return value;
}

} // namespace Fonctions::PartSet
