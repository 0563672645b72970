// SPDX-License-Identifier: MIT
#include "commands/plainsetquestion.h"

#include <QLocale>

#include <algorithm>

QString PlainSetQuestion::megabytes(quint64 bytes)
{
    // French formatting is fixed whatever the system locale, so the decimal point is always a
    // comma.
    const QLocale french(QLocale::French, QLocale::France);
    double mb = static_cast<double>(bytes) / (1024.0 * 1024.0);
    // A set of a few kilobytes is not announced as empty.
    if (bytes > 0)
        mb = std::max(mb, 0.1);
    // One decimal below 10 MB, none from 10 up: 7130317 bytes gives "6,8 Mo", 734003200 bytes
    // gives "700 Mo".
    return french.toString(mb, 'f', mb < 10 ? 1 : 0) + QStringLiteral(" Mo");
}

QString PlainSetQuestion::text(const QString& firstPart, const Fonctions::PlainSetInfo& set)
{
    const QString name = QStringLiteral("« ") + firstPart + QStringLiteral(" »");
    // The quoted name and the size text go to the engine as std::string; the finding and parts
    // wording come back as UTF-8 text.
    const auto notice = Fonctions::PlainSetNoticeFor(name.toStdString(), set, megabytes(set.size).toStdString());
    const QString finding = QString::fromUtf8(notice.finding);
    // The output path goes through the engine's SplitPath and Printable before it is shown.
    const QString output = QString::fromUtf8(Fonctions::Printable(Fonctions::SplitPath(set.outputPath, true)));
    // A set that reads both ways takes this wording first, and the finding sentence is not used
    // for it.
    if (!set.bothReadings.empty())
        return name +
            QStringLiteral(
                " se lit de deux façons : comme un jeu de Qorvan Dererezi, dont les 8 premiers octets sont un "
                "en-tête, ou comme un jeu d'un autre programme (%1) ; %2 Le joindre tel quel en « %3 », "
                "sans rien en retirer ?")
                .arg(QString::fromUtf8(notice.parts), QString::fromUtf8(set.bothReadings), output);
    // Without a damaged header the finding is followed only by the plain join question.
    if (set.damagedHeader.empty())
        return finding + QStringLiteral(" Le joindre tel quel en « %1 » ?").arg(output);
    return finding +
        QStringLiteral(" c'est peut-être un jeu de Qorvan Dererezi endommagé, ou un jeu fait par un autre programme "
                       "(%1). Le joindre tel quel en « %2 », ces 8 octets compris ?")
            .arg(QString::fromUtf8(notice.parts), output);
}

QString PlainSetQuestion::headerText(const QString& firstPart, const Fonctions::PlainSetInfo& set)
{
    // Uses oursOutputPath rather than outputPath, since this question is about joining the set
    // with its header dropped.
    const QString output = QString::fromUtf8(Fonctions::Printable(Fonctions::SplitPath(set.oursOutputPath, true)));
    return QStringLiteral("Joindre alors « %1 » comme un jeu de Qorvan Dererezi en « %2 », ses 8 premiers octets "
                          "retirés ?")
        .arg(firstPart, output);
}

QString PlainSetQuestion::firstPieceText(const QString& firstPart, const Fonctions::PlainSetInfo& set)
{
    // The piece found before the selected one is shown printable, like the output paths.
    const QString zero = QString::fromUtf8(Fonctions::Printable(Fonctions::SplitPath(set.unprovenFirst, true)));
    return QStringLiteral("« %1 » est là, avant « %2 », et aucun fichier de contrôle ne dit qu'il est de ce jeu. "
                          "Le prendre pour la première partie du jeu ?")
        .arg(zero, firstPart);
}
