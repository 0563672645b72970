// SPDX-License-Identifier: MIT
// Long file names made to fit without losing what tells them apart: a
// name is cut at the end of its stem, its extension kept in sight
// ("rapport-annuel-du-comi….pdf"); a path loses folders from its middle,
// its file name kept ("/home/…/film.avi"). And text that must stay on one
// line: a name, a path, a number with its unit.
#pragma once

#include <QString>

class QFontMetrics;

class NameElider {
public:
    // name as it is when it fits in width, else cut as above.
    // Quotes and punctuation around the name are kept whole.
    static QString elide(const QString& word, const QFontMetrics& metrics, int width);
    // word with a word joiner at each place where a line could break
    // inside it (after a dot, a slash, a hyphen, the "…"): the line breaks
    // before or after it, never inside.
    static QString unbreakable(const QString& word);
    // The blank between a number and its unit ("4 Ko", "12 %") made a
    // no-break space.
    static QString keepUnitsWithNumbers(const QString& text);

private:
    static QString elidePath(const QString& name, const QFontMetrics& metrics, int width);
};
