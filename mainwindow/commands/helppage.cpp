// SPDX-License-Identifier: MIT
#include "commands/helppage.h"

#include <QDir>
#include <QFileInfo>

// The current folder's copy wins whenever it exists; only otherwise is the copy installed relative
// to programDir tried.
QString HelpPage::path(const QDir& current, const QString& programDir)
{
    const QString fileName = QStringLiteral("aide.htm");
    const QString local = current.absoluteFilePath(fileName);
    if (QFileInfo::exists(local))
        return local;
    const QString installed = QDir::cleanPath(
        QDir(programDir).absoluteFilePath(QStringLiteral(QORVAN_DATA_FROM_BIN) + QLatin1Char('/') + fileName));
    // When neither copy exists the current folder's path is still returned, so the caller always
    // gets a path to open.
    return QFileInfo::exists(installed) ? installed : local;
}
