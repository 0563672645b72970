// SPDX-License-Identifier: MIT
// File-name wildcards as the file list understands them: "*" for any run of
// characters, "?" for one, letter case ignored, several patterns separated
// by ";". "*.*" matches every name, with or without a dot, and "name.*"
// matches "name" itself, as the classic file dialogs do.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

class WildcardPattern {
public:
    explicit WildcardPattern(const QString& pattern = QStringLiteral("*.*"));

    bool matches(const QString& name) const;
    const QString& pattern() const { return pattern_; }

private:
    QString pattern_;
    bool matchAll_ = false;
    std::vector<QRegularExpression> expressions_;
};
