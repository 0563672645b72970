// SPDX-License-Identifier: MIT
#include "lists/wildcardpattern.h"

namespace {

// Turns one wildcard into an anchored, case-insensitive expression: "rap?.*" loses its ".*",
// becomes "rap." and then gets an optional "\..*", so it matches "rapt", "RAPT.doc" and
// "rapt.tar.gz".
QRegularExpression compile(QString part)
{
    // A trailing ".*" also accepts a name with no extension at all.
    bool optionalExtension = false;
    if (part.endsWith(QLatin1String(".*"))) {
        part.chop(2);
        optionalExtension = true;
    }
    QString rx;
    for (const QChar c : part) {
        if (c == u'*')
            rx += QLatin1String(".*");
        else if (c == u'?')
            rx += QLatin1Char('.');
        else
            rx += QRegularExpression::escape(QString(c));
    }
    if (optionalExtension)
        rx += QLatin1String("(\\..*)?");
    // DotMatchesEverythingOption lets "*" and "?" also cover a line break inside a name.
    return QRegularExpression(QRegularExpression::anchoredPattern(rx),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
}

} // namespace

WildcardPattern::WildcardPattern(const QString& pattern)
    : pattern_(pattern)
{
    const QStringList parts = pattern.split(u';', Qt::SkipEmptyParts);
    for (QString part : parts) {
        part = part.trimmed();
        // A "*" or "*.*" anywhere in the list makes every name match, so no expression is kept for
        // it.
        if (part == QLatin1String("*.*") || part == QLatin1String("*")) {
            matchAll_ = true;
            continue;
        }
        if (!part.isEmpty())
            expressions_.push_back(compile(part));
    }
    // An empty pattern, or one made only of semicolons, matches every name.
    if (parts.isEmpty())
        matchAll_ = true;
    for (auto& rx : expressions_)
        rx.optimize();
}

// A name passes as soon as any one of the parts matches it.
bool WildcardPattern::matches(const QString& name) const
{
    if (matchAll_)
        return true;
    for (const auto& rx : expressions_) {
        if (rx.match(name).hasMatch())
            return true;
    }
    return false;
}
