// SPDX-License-Identifier: MIT
// The texts of the window's information, about, other-programs and
// failure boxes.
// A lone CR ends a line, as the boxes expect; some lines end in CR LF.
#pragma once

#include <QString>

class QDateTime;
class QLocale;

class CommandTexts {
public:
    static QString aboutText();
    static QString otherProgramsText();
    static QString fileInformationTitle(const QString& name);
    static QString fileInformationText(const QString& name, qint64 bytes, const QDateTime& modified,
                                       const QLocale& locale);
    // A length in bytes as kilobytes with up to two decimals: "1024", "1,5".
    static QString kilobytes(qint64 bytes);
    // The join's failure box: the failure's description, then the design's
    // words on a line of their own, so that each sentence ends once.
    static QString joinFailureText(const QString& description);
    // The folder chooser's title when the parts' folder cannot be written:
    // its cause ("support en lecture seule", ...), then where to write.
    static QString outputFolderQuestion(const QString& cause);
    // A split's size outside what a part set can hold.
    static QString partSizeOutOfRangeText();
    // Asks before a split whose rebuilt file will be named otherwise,
    // naming the first two parts and the side file (empty: none written).
    static QString renameQuestion(const QString& notice, const QString& firstPart, const QString& secondPart,
                                  const QString& sideFile);
    // Nothing on the system could open the help page (helpPage) or a web
    // page: where it is, so that the user can open it himself.
    static QString cannotOpenText(bool helpPage, const QString& where);
    // On the two buttons while no mode is chosen.
    static QString chooseModeHint();
    // The locale's short date, then its time with seconds.
    static QString generalDate(const QDateTime& when, const QLocale& locale);
};
