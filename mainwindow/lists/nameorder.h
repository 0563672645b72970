// SPDX-License-Identifier: MIT
// The order of names in the lists: the user's locale's, as the desktop's
// file manager sorts them (accents with their letter, "ça" before
// "cerise"; numbers by value, "partie 9" before "partie 10"; letter case
// aside, "b" before "FILM").
#pragma once

#include <QCollator>
#include <QLocale>
#include <QStringList>

class NameOrder {
public:
    static void sort(QStringList& names, const QLocale& locale = QLocale());

private:
    static QCollator collatorFor(const QLocale& locale);
    // Names the collator holds equal ("a" and "A") keep one fixed order.
    static bool before(int collated, const QString& a, const QString& b)
    {
        return collated != 0 ? collated < 0 : a < b;
    }
};
