// SPDX-License-Identifier: MIT
#include "commands/sizetext.h"

#include <QLocale>
#include <QRegularExpression>

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace {

bool isRadixNumber(const QString& trimmed)
{
    // Accepts &H with hex digits, &O with octal digits, or & followed straight by octal digits:
    // "&H1F", "&O17", "&17".
    static const QRegularExpression radix(QStringLiteral("^&(?:[Hh][0-9A-Fa-f]+|[Oo]?[0-7]+)$"));
    return radix.match(trimmed).hasMatch();
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    // Any non-digit gives 99, above every base used, so it ends the digit loop.
    return 99;
}

// "&H" and "&O" numbers that fit in 16 or 32 bits are read as signed values
// of that width, so &HFFFF is -1.
double radixValue(const std::string& s, size_t pos, int base)
{
    std::uint64_t value = 0;
    bool any = false;
    // Stops at the first character that is not a digit of base.
    for (; pos < s.size() && digitValue(s[pos]) < base; ++pos) {
        value = value * std::uint64_t(base) + std::uint64_t(digitValue(s[pos]));
        any = true;
        // Once past 32 bits, the digits read so far are returned unsigned and the rest are
        // ignored.
        if (value > 0xFFFFFFFFull)
            return double(value);
    }
    if (!any)
        return 0;
    // Example: &HFFFF is 65535, fits 16 bits and becomes -1; &H10000 is 65536 and stays 65536;
    // &HFFFFFFFF becomes -1.
    if (value <= 0xFFFF)
        return double(std::int16_t(std::uint16_t(value)));
    return double(std::int32_t(std::uint32_t(value)));
}

} // namespace

bool SizeText::isNumeric(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    // The & forms are tested before the locale parse, which does not read them.
    if (isRadixNumber(trimmed))
        return true;
    bool ok = false;
    const double value = locale.toDouble(trimmed, &ok);
    // A finite value is also required.
    return ok && std::isfinite(value);
}

double SizeText::val(const QString& text)
{
    std::string s;
    for (const QChar c : text) {
        // Blanks anywhere are dropped, so "1 000" reads as 1000.
        if (c == u' ' || c == u'\t' || c == u'\n')
            continue;
        // Only ASCII can belong to a number; anything else ends it.
        s.push_back(c.unicode() < 128 ? char(c.unicode()) : '\x01');
    }
    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h')
            return radixValue(s, 2, 16);
        if (s[1] == 'O' || s[1] == 'o')
            return radixValue(s, 2, 8);
        // & followed by any other character is read as octal from that character; "&x" gives 0.
        return radixValue(s, 1, 8);
    }

    size_t pos = 0;
    std::string number;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
        number.push_back(s[pos++]);
    size_t digits = 0;
    while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
        number.push_back(s[pos++]);
        ++digits;
    }
    if (pos < s.size() && s[pos] == '.') {
        number.push_back(s[pos++]);
        while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
            number.push_back(s[pos++]);
            ++digits;
        }
    }
    // A sign or full stop with no digits reads as 0, as in "-.".
    if (digits == 0)
        return 0;
    // An exponent counts only when digits follow it ("D" as well as "E").
    if (pos < s.size() && (s[pos] == 'E' || s[pos] == 'e' || s[pos] == 'D' || s[pos] == 'd')) {
        size_t p = pos + 1;
        std::string exponent = "e";
        if (p < s.size() && (s[p] == '+' || s[p] == '-'))
            exponent.push_back(s[p++]);
        const size_t start = p;
        while (p < s.size() && std::isdigit(static_cast<unsigned char>(s[p])))
            exponent.push_back(s[p++]);
        // "12E" or "12E+" keep 12, dropping the exponent that has no digits.
        if (p > start)
            number += exponent;
    }
    // from_chars does not accept a leading plus, so it is removed; a minus stays.
    if (number[0] == '+')
        number.erase(0, 1);
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range)
        return number[0] == '-' ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    return value;
}

std::optional<std::int32_t> SizeText::toInt32(const QString& text)
{
    const double value = val(text);
    // val gives an infinity only when from_chars reports the number out of range; that is refused
    // here.
    if (!std::isfinite(value))
        return std::nullopt;
    // The default rounding mode sends halves to the even neighbour.
    const double rounded = std::nearbyint(value);
    // The range check comes after rounding: 2147483647.4 fits, while 2147483647.5 rounds to
    // 2147483648 and is refused.
    if (rounded < double(std::numeric_limits<std::int32_t>::min()) ||
        rounded > double(std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    return std::int32_t(rounded);
}
