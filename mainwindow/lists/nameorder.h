// SPDX-License-Identifier: MIT
// The order of names in the lists: the user's locale's, as the desktop's
// file manager sorts them (accents with their letter, "ça" before
// "cerise"; numbers by value, "partie 9" before "partie 10"; letter case
// aside, "b" before "FILM").
#pragma once

#include <QLocale>
#include <QStringList>

class NameOrder {
public:
    static void sort(QStringList& names, const QLocale& locale = QLocale());
};
