// SPDX-License-Identifier: MIT
#include "lists/nameorder.h"

#include <QCollator>

#include <algorithm>
#include <numeric>
#include <vector>

void NameOrder::sort(QStringList& names, const QLocale& locale)
{
    // The C locale, no locale chosen, would sort by code: "Zoo" before
    // "abricot", "ça" after "zèbre". Unicode's common order stands in.
    QCollator collator(locale.language() == QLocale::C ? QLocale(QLocale::English) : locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // One key per name: a folder of 100,000 names sorts in a blink.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(names.size()));
    for (const QString& name : names)
        keys.push_back(collator.sortKey(name));
    std::vector<qsizetype> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    // Names the collator holds equal ("a" and "A") keep one fixed order.
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[size_t(a)].compare(keys[size_t(b)]);
        return c != 0 ? c < 0 : names[a] < names[b];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (const qsizetype i : order)
        sorted.append(names[i]);
    names = std::move(sorted);
}
