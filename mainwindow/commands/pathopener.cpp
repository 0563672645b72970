// SPDX-License-Identifier: MIT
#include "commands/pathopener.h"

#include "lists/dirlistbox.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

std::optional<PathOpener::Target> PathOpener::resolve(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (info.isDir()) {
        if (!DirListBox::isReadableFolder(info.absoluteFilePath()))
            return std::nullopt;
        return Target{ info.absoluteFilePath(), {}, Mode::Unchanged };
    }
    if (!DirListBox::isReadableFolder(info.absolutePath()))
        return std::nullopt;
    const bool firstPart = info.fileName().endsWith(QLatin1String(".001"));
    return Target{ info.absolutePath(), info.fileName(), firstPart ? Mode::Join : Mode::Split };
}

QString PathOpener::droppedPath(const QMimeData& data)
{
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}
