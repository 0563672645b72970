// SPDX-License-Identifier: MIT
// Windows: Qt's sort keys there do not order as its comparison does
// ("FILM2.001" came before "film.001"), so the names are compared.
#include "lists/nameorder.h"

#include <algorithm>

void NameOrder::sort(QStringList& names, const QLocale& locale)
{
    const QCollator collator = collatorFor(locale);
    std::sort(names.begin(), names.end(),
              [&](const QString& a, const QString& b) { return before(collator.compare(a, b), a, b); });
}
