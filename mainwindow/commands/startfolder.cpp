// SPDX-License-Identifier: MIT
#include "commands/startfolder.h"

#include <QDir>
#include <QFileInfo>

bool StartFolder::isSystemFolder(const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder)) + u'/';
    // Where packages put programs; even the administrator, who may write
    // there, keeps no files of his own there.
    for (const char* system : { "/usr/", "/bin/", "/sbin/", "/opt/", "/snap/", "/app/", "/nix/store/" }) {
        if (clean.startsWith(QLatin1String(system)))
            return true;
    }
    const QFileInfo info(folder);
    return info.isDir() && !info.isWritable();
}

QString StartFolder::of(const QString& programDir, const QString& homeDir)
{
    return isSystemFolder(programDir) && QFileInfo(homeDir).isDir() ? homeDir : programDir;
}
