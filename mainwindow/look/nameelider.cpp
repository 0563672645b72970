// SPDX-License-Identifier: MIT
#include "look/nameelider.h"

#include <QFontMetrics>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

// U+2026 is the one-character ellipsis that QFontMetrics::elidedText() puts in; U+2060 joins two
// characters without a visible mark.
const QChar kEllipsis(0x2026);
const QChar kWordJoiner(0x2060);
// An extension longer than this is rather part of the name.
constexpr int kLongestExtension = 12;

// dot > 0 means a name starting with its only dot, such as ".profile", has no extension.
// "rapport.pdf" has one: its dot is at 7 and 11 − 7 = 4 is at most 13.
QString elideName(const QString& name, const QFontMetrics& metrics, int width)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    const bool hasExtension = dot > 0 && name.size() - dot <= kLongestExtension + 1;
    if (hasExtension) {
        const QString extension = name.mid(dot);
        const QString stem =
            metrics.elidedText(name.left(dot), Qt::ElideRight, width - metrics.horizontalAdvance(extension));
        // Some of the stem must stay, or the name says nothing.
        if (stem.size() > 1 && stem != QString(kEllipsis))
            return stem + extension;
    }
    return metrics.elidedText(name, Qt::ElideRight, width);
}

} // namespace

QString NameElider::elide(const QString& word, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(word) <= width)
        return word;
    // The quotes and the punctuation around a name stay whole:
    // "«\u00A0film.avi\u00A0»." is cut inside the quotes.
    static const QRegularExpression around(QStringLiteral("^([«\"'(\\[\u00A0]*)(.*?)([\u00A0»\"')\\].,;:!?]*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch parts = around.match(word);
    const QString before = parts.captured(1);
    const QString after = parts.captured(3);
    const QString name = parts.captured(2);
    if (name.isEmpty())
        return metrics.elidedText(word, Qt::ElideRight, width);
    width -= metrics.horizontalAdvance(before + after);
    return before + elidePath(name, metrics, width) + after;
}

QString NameElider::elidePath(const QString& name, const QFontMetrics& metrics, int width)
{
    // The later of the last slash and the last backslash splits the path, and the file name keeps
    // it: "/home/me/film.avi" gives "/home/me" and "/film.avi".
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash < 0)
        return elideName(name, metrics, width);
    // A path: its folders give way first, from the middle.
    const QString fileName = name.mid(slash);
    const int folderRoom = width - metrics.horizontalAdvance(fileName);
    const QString folders = metrics.elidedText(name.left(slash), Qt::ElideMiddle, folderRoom);
    // Same rule as for a stem: when the folders shrink to one character or the bare ellipsis, the
    // whole path is cut in the middle instead.
    if (folders.size() > 1 && folders != QString(kEllipsis))
        return folders + fileName;
    return metrics.elidedText(name, Qt::ElideMiddle, width);
}

QString NameElider::unbreakable(const QString& word)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, word);
    QString out;
    qsizetype done = 0;
    // The boundaries at the start and at the end are skipped, so no joiner goes before or after
    // the word; the search also ends when toNextBoundary() returns −1.
    for (qsizetype at = breaks.toNextBoundary(); at > 0 && at < word.size(); at = breaks.toNextBoundary()) {
        out += word.mid(done, at - done);
        out += kWordJoiner;
        done = at;
    }
    return out + word.mid(done);
}

QString NameElider::keepUnitsWithNumbers(const QString& text)
{
    static const QRegularExpression unit(
        QStringLiteral("(\\d) (?=(?:Ko|Mo|Go|To|octets?|%|parties|partie|min|s|h)(?![\\p{L}\\d]))"));
    QString out = text;
    return out.replace(unit, QStringLiteral("\\1\u00A0"));
}
