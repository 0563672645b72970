// SPDX-License-Identifier: MIT
#include "commands/commandtexts.h"

#include <fonctions/partset.h>

#include "commands/makerinfo.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include <cmath>

QString CommandTexts::aboutText()
{
    const QStringList lines{
        QStringLiteral("   Cet utilitaire gratuciel donne beaucoup de solutions à des problèmes"),
        QStringLiteral("qu'on les trouve souvent dans notre quotidien nottament le problème "),
        QStringLiteral("de transfert de données que ce soit par le biais du net ou sur les diquettes"),
        QStringLiteral(""),
        QStringLiteral("Le principe de Qorvan Dererezi est de découper les fichiers selon une "),
        QStringLiteral("taille personnalisée, et permette l'envoie et la reception de fichiers qui "),
        QStringLiteral("étaient impossible ( taille > à 1.44 pour les disquettes ou >1 Mo pour les"),
        QStringLiteral("pièces jointes ) . Son utilisation est facile ."),
        QStringLiteral("___________________________________________________________"),
        QStringLiteral(""),
        QStringLiteral("Auteur : ") + MakerInfo::author(),
        QStringLiteral("Site : ") + MakerInfo::site(),
        QStringLiteral("e-mail : ") + MakerInfo::email(),
        QStringLiteral(""),
        QString(19, u' ') + MakerInfo::credit()
    };
    // Joined with lone CRs, which FittingMessageBox::toDisplayText turns into line ends; the line
    // of underscores is a rule the box shortens to its width when it wraps the text.
    return lines.join(u'\r');
}

QString CommandTexts::otherProgramsText()
{
    const QStringList lines{ QStringLiteral("     Qorvan a créée plusieurs logiciels diffusés sur le Net"),
                             QStringLiteral("à l'adresse  ") + MakerInfo::site(),
                             QStringLiteral(""),
                             QStringLiteral("Qorvan Freewares :"),
                             QStringLiteral("------------------------"),
                             QStringLiteral(""),
                             MakerInfo::freeware(1),
                             MakerInfo::freeware(2),
                             MakerInfo::freeware(3),
                             MakerInfo::freeware(4),
                             MakerInfo::freeware(5),
                             MakerInfo::freeware(6),
                             QStringLiteral("et beaucoups d'autres à découvrir ....") };
    // The same lone-CR joins; the dashed line is a rule as well, kept to one line by the box.
    return lines.join(u'\r');
}

QString CommandTexts::fileInformationTitle(const QString& name)
{
    return QStringLiteral(" Information sur : ") + name;
}

QString CommandTexts::fileInformationText(const QString& name, qint64 bytes, const QDateTime& modified,
                                          const QLocale& locale)
{
    // CR and CR LF are mixed, and the box turns each into a single line end, so a "\r\n" followed
    // by a "\r" leaves a blank line and the closing three CRs add empty lines at the end.
    return QStringLiteral(" Information sur ") + name + u'\r' + QStringLiteral("   ____________________") +
        QStringLiteral("\r\n") + u'\r' + QStringLiteral("Nom du fichier :  ") + name + u'\r' +
        QStringLiteral("Taille  :               ") + kilobytes(bytes) + QStringLiteral(" Ko") + QStringLiteral("\r\n") +
        QStringLiteral(" Date/heure :    ") + generalDate(modified, locale) + QStringLiteral("\r\r\r");
}

QString CommandTexts::kilobytes(qint64 bytes)
{
    // Up to two decimals, French style: 1024, 1,5, 0,01.
    const double value = std::round(double(bytes) / 1024.0 * 100.0) / 100.0;
    // Traced: 1536 bytes gives 1.5, printed "1.50", trimmed to "1,5"; 10 bytes gives 0.0098,
    // rounded to 0.01, so "0,01"; 1048576 bytes gives "1024.00", whose zeros go up to the point
    // only, leaving "1024".
    QString text = QString::number(value, 'f', 2);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text.replace(u'.', u',');
}

QString CommandTexts::generalDate(const QDateTime& when, const QLocale& locale)
{
    // The short date and the long time of the locale, without a time zone.
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // Every 't' goes, the time-zone field of a QLocale format; trimmed() then drops the blank left
    // behind, so "HH:mm:ss t" becomes "HH:mm:ss".
    timeFormat.remove(u't');
    return locale.toString(when.date(), QLocale::ShortFormat) + u' ' +
        locale.toString(when.time(), timeFormat.trimmed());
}

QString CommandTexts::joinFailureText(const QString& description)
{
    // The description is stripped of surrounding whitespace and newlines, and the hint stands on
    // its own line under it.
    return description.trimmed() + u'\n' + QStringLiteral("ou fichier non découper par 'Qorvan decouper'");
}

QString CommandTexts::outputFolderQuestion(const QString& cause)
{
    // Non-breaking spaces before ':' and '?' keep French punctuation with its word when the box
    // wraps.
    return QStringLiteral("Le dossier des parties ne peut être écrit (%1)\u00A0: où écrire le fichier rassemblé\u00A0?")
        .arg(cause);
}

QString CommandTexts::partSizeOutOfRangeText()
{
    // Ties the limit written in the text to PartSet's constant: if the constant changes, the build
    // stops until the text changes with it.
    static_assert(Fonctions::PartSet::kMaxPartSizeKb == 2097151);
    return QStringLiteral("La taille des partitions doit être comprise entre 1 et 2\u00A0097\u00A0151\u00A0Ko.");
}

QString CommandTexts::renameQuestion(const QString& notice, const QString& firstPart, const QString& secondPart,
                                     const QString& sideFile)
{
    const auto quoted = [](const QString& name) { return QStringLiteral("«\u00A0%1\u00A0»").arg(name); };
    // quoted wraps a name in « » with non-breaking spaces, so a quote mark never stands alone at
    // the edge of a line; with an empty sideFile the sentence ends at "et ainsi de suite".
    QString parts = QStringLiteral(" Les parties s'appelleront %1, %2 et ainsi de suite")
                        .arg(quoted(firstPart), quoted(secondPart));
    if (!sideFile.isEmpty())
        parts += QStringLiteral(", avec le fichier de contrôle ") + quoted(sideFile);
    return notice + parts + QStringLiteral(". Découper quand même\u00A0?");
}

QString CommandTexts::cannotOpenText(bool helpPage, const QString& where)
{
    const QString what = helpPage ? QStringLiteral("La page d'aide ne peut pas s'ouvrir")
                                  : QStringLiteral("La page ne peut pas s'ouvrir");
    // helpPage picks both the subject and the label of the last line; "\r\r" leaves a blank line,
    // and where stands alone on the final line.
    return what +
        QStringLiteral("\u00A0: aucun programme de ce système ne sait l'afficher (navigateur web, "
                       "xdg-open).\r\r") +
        (helpPage ? QStringLiteral("Elle se trouve ici\u00A0:\r") : QStringLiteral("Son adresse\u00A0:\r")) + where;
}

QString CommandTexts::chooseModeHint()
{
    // The non-breaking space before each '›' keeps a menu name together with its arrow.
    return QStringLiteral("Choisissez d'abord Action\u00A0› Découper un fichier (Ctrl+D) ou Action\u00A0› Joindre des "
                          "fichers (Ctrl+R).");
}
