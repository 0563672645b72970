// SPDX-License-Identifier: MIT
// Reading the part size typed in the size box.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

class QLocale;

class SizeText {
public:
    // The whole text reads as a number the way the locale writes numbers
    // (blanks around it allowed), or as "&H" hexadecimal or "&O" octal.
    static bool isNumeric(const QString& text, const QLocale& locale);
    // The leading number, read the same way in every locale: full stop as
    // the decimal point, exponent, "&H" and "&O" prefixes; blanks, tabs and
    // line feeds skipped; reading stops at the first other character; 0
    // when nothing reads.
    static double val(const QString& text);
    // val() rounded half to even into a signed 32-bit number; nothing when
    // it does not fit.
    static std::optional<std::int32_t> toInt32(const QString& text);
};
