// SPDX-License-Identifier: MIT
#include "operation/progresstexts.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

QString decimal(double value, int decimals)
{
    // The French locale gives a comma as the decimal mark; without group separators, 1536.5 with
    // one decimal reads 1536,5.
    QLocale french(QLocale::French, QLocale::France);
    french.setNumberOptions(QLocale::OmitGroupSeparator);
    return french.toString(value, 'f', decimals);
}

// "restante" agrees with one second or minute, "restantes" with more.
QString left(qint64 count, const char* unit)
{
    // The count goes in as a whole number: left(1, "min") gives "environ 1 min restante".
    return QStringLiteral("environ %1 %2 %3")
        .arg(count)
        .arg(QLatin1String(unit))
        .arg(count == 1 ? QStringLiteral("restante") : QStringLiteral("restantes"));
}

} // namespace

namespace ProgressTexts {

QString splitting(const QString& fileName)
{
    return QStringLiteral("Découpage de ") + fileName;
}

QString joining(const QString& fileName)
{
    return QStringLiteral("Jonction de ") + fileName;
}

QString part(int part, int partCount)
{
    return QStringLiteral("Partie %1 sur %2").arg(part).arg(partCount);
}

QString title(int percent, const QString& operation)
{
    // French typography: a no-break space before "%".
    return QStringLiteral("%1\u00A0% – %2").arg(percent).arg(operation);
}

QString throughput(double bytesPerSecond)
{
    // Binary units: 1 Mo is 1048576 bytes.
    constexpr double kilo = 1024.0;
    constexpr double mega = kilo * 1024.0;
    constexpr double giga = mega * 1024.0;
    if (bytesPerSecond >= giga)
        return decimal(bytesPerSecond / giga, 1) + QStringLiteral(" Go/s");
    if (bytesPerSecond >= mega) {
        const double value = bytesPerSecond / mega;
        // Below 100 Mo/s one decimal, from 100 on none: 12.5 Mio/s reads 12,5 Mo/s, 250 Mio/s
        // reads 250 Mo/s. Anything under 1 Mo/s, 0 included, falls to Ko/s with no decimals.
        return decimal(value, value < 100.0 ? 1 : 0) + QStringLiteral(" Mo/s");
    }
    return decimal(bytesPerSecond / kilo, 0) + QStringLiteral(" Ko/s");
}

// Under 10 s rounded up, never below 1 (3.2 gives 4 s); up to 57.5 s rounded to the nearest 5 (23
// gives 25 s). From 57.5, which would round to 60 s, whole minutes take over; from 60 minutes
// hours with two-digit minutes, 3725 s giving "environ 1 h 02 min restantes".
QString timeLeft(double seconds)
{
    // Rough on purpose: the pace of a disk wanders, the estimate with it.
    if (seconds < 10.0)
        return left(std::max<qint64>(1, qint64(std::ceil(seconds))), "s");
    if (seconds < 57.5)
        return left(qint64(std::lround(seconds / 5.0)) * 5, "s");
    const qint64 minutes = std::max<qint64>(1, std::llround(seconds / 60.0));
    if (minutes < 60)
        return left(minutes, "min");
    return QStringLiteral("environ %1 h %2 min restantes").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

namespace {

QString partsOf(const QStringList& parts)
{
    // Only the list's first and last entries are named; a single part is named alone.
    if (parts.isEmpty())
        return {};
    const QString count =
        parts.size() == 1 ? QStringLiteral("1\u00A0partie") : QStringLiteral("%1\u00A0parties").arg(parts.size());
    const QString names =
        parts.size() == 1 ? parts.first() : QStringLiteral("%1 à %2").arg(parts.first(), parts.last());
    return count + QStringLiteral("\u00A0: ") + names;
}

QString quoted(const QString& name)
{
    // French quotation marks, with a no-break space inside each.
    return QStringLiteral("«\u00A0%1\u00A0»").arg(name);
}

} // namespace

QString splitDone(const QString& source, const QStringList& parts)
{
    return quoted(source) + QStringLiteral(" découpé en ") + partsOf(parts) + u'.';
}

QString joinDone(const QString& rebuilt, const QStringList& parts)
{
    return quoted(rebuilt) + QStringLiteral(" reconstitué à partir de ") + partsOf(parts) + u'.';
}

} // namespace ProgressTexts
