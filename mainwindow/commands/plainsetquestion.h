// SPDX-License-Identifier: MIT
// The question the window asks before it joins a set without our header:
// such a set is never joined unasked, and the question says what was found.
#pragma once

#include <fonctions/fonctions.h>

#include <QString>

class PlainSetQuestion {
public:
    // firstPart: the selected name; set: what the engine found beside it.
    // A set that reads both ways is asked about plain first: joined as it
    // is, nothing is lost.
    static QString text(const QString& firstPart, const Fonctions::PlainSetInfo& set);
    // Asked when the user declined the plain reading of a set that reads
    // both ways: joined as ours, its first 8 bytes dropped.
    static QString headerText(const QString& firstPart, const Fonctions::PlainSetInfo& set);
    // Asked first when a piece 0 that no list names stands before the
    // selected piece: the set starts from it only on the user's word.
    static QString firstPieceText(const QString& firstPart, const Fonctions::PlainSetInfo& set);
    // "6,8 Mo", "700 Mo": the set's size as the question gives it.
    static QString megabytes(quint64 bytes);
};
