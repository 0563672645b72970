// SPDX-License-Identifier: MIT
#include "lists/systemdrives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace SystemDrives {

// Every drive letter, ready or not: a drive without its disc stays in the
// list, and choosing it tells the user it cannot be read.
QList<Volume> volumes()
{
    QList<Volume> list;
    for (const QFileInfo& drive : QDir::drives()) {
        const QString root = drive.filePath(); // "C:/"
        const QStorageInfo volume(root);
        list.append({ root, volume.isReady() ? volume.name() : QString() });
    }
    return list;
}

QByteArray signature()
{
    // The bit mask of drive letters behind QDir::drives(): no volume is
    // asked anything.
    QByteArray text;
    for (const QFileInfo& drive : QDir::drives())
        text += drive.filePath().toUtf8() + '\n';
    return text;
}

QString displayName(const QString& root)
{
    // "C:/" shows as "c:", as drive lists have always shown it.
    QString name = root.toLower();
    if (name.endsWith(u'/'))
        name.chop(1);
    return name;
}

QString rootOf(const QString& path)
{
    if (path.startsWith(QLatin1String("//"))) {
        // "//server/share/": the share is the root of a network path.
        const qsizetype share = path.indexOf(u'/', 2);
        const qsizetype end = share < 0 ? -1 : path.indexOf(u'/', share + 1);
        return end < 0 ? path + u'/' : path.left(end + 1);
    }
    return path.left(2) + u'/';
}

} // namespace SystemDrives
