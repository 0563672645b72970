// SPDX-License-Identifier: MIT
// The question the window asks before it joins a set without our header:
// such a set is never joined unasked, and the question says what was found.
#pragma once

#include <fonctions/fonctions.h>

#include <QString>

class PlainSetQuestion {
public:
    // firstPart: the selected name; set: what the engine found beside it.
    static QString text(const QString& firstPart, const Fonctions::PlainSetInfo& set);
    // "6,8 Mo", "700 Mo": the set's size as the question gives it.
    static QString megabytes(quint64 bytes);
};
