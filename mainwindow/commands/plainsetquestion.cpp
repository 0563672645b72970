// SPDX-License-Identifier: MIT
#include "commands/plainsetquestion.h"

#include <QLocale>

#include <algorithm>

QString PlainSetQuestion::megabytes(quint64 bytes)
{
    const QLocale french(QLocale::French, QLocale::France);
    double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    // A set of a few kilobytes is not announced as empty.
    if (bytes > 0)
        mb = std::max(mb, 0.1);
    return french.toString(mb, 'f', mb < 10 ? 1 : 0) + QStringLiteral(" Mo");
}

QString PlainSetQuestion::text(const QString& firstPart, const Fonctions::PlainSetInfo& set)
{
    const QString parts =
        QStringLiteral("%1 %2, %3")
            .arg(set.partCount)
            .arg(set.partCount == 1 ? QStringLiteral("partie") : QStringLiteral("parties"), megabytes(set.size));
    const QString output = QString::fromUtf8(Fonctions::Printable(Fonctions::SplitPath(set.outputPath, true)));
    if (set.damagedHeader.empty())
        return QStringLiteral("« %1 » n'a pas d'en-tête de Qorvan Dererezi : c'est sans doute un jeu fait par un "
                              "autre programme (%2). Le joindre tel quel en « %3 » ?")
            .arg(firstPart, parts, output);
    return QStringLiteral("« %1 » commence par un en-tête de Qorvan Dererezi abîmé (« %2 ») : c'est peut-être un "
                          "jeu de Qorvan Dererezi endommagé, ou un jeu fait par un autre programme (%3). Le joindre "
                          "tel quel en « %4 », ces 8 octets compris ?")
        .arg(firstPart, QString::fromUtf8(set.damagedHeader), parts, output);
}
