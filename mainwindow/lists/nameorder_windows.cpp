// SPDX-License-Identifier: MIT
// Windows: Qt 6.4's sort keys there did not order as its own comparison
// does (under Wine, "FILM2.001" came before "film.001"), so the names are
// compared one pair at a time.
#include "lists/nameorder.h"

#include <algorithm>

void NameOrder::sort(QStringList& names, const QLocale& locale)
{
    const QCollator collator = collatorFor(locale);
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return before(collator.compare(a, b), a, b); });
}
