// The texts of the window's information, about and other-programs boxes.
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
    static QString fileInformationText(const QString& name, qint64 bytes, const QDateTime& modified, const QLocale& locale);
    // A length in bytes as kilobytes with up to two decimals: "1024", "1,5".
    static QString kilobytes(qint64 bytes);
    // The locale's short date, then its time with seconds.
    static QString generalDate(const QDateTime& when, const QLocale& locale);
};
