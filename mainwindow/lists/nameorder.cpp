// SPDX-License-Identifier: MIT
#include "lists/nameorder.h"

QCollator NameOrder::collatorFor(const QLocale& locale)
{
    // The C locale, no locale chosen, would sort by code: "Zoo" before
    // "abricot", "ça" after "zèbre". Unicode's common order stands in.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}
