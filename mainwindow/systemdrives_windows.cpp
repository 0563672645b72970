// SPDX-License-Identifier: MIT
#include "systemdrives.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace SystemDrives {

// Every drive letter, ready or not: a drive without its disc stays in the
// list, and choosing it tells the user it cannot be read.
QList<DriveListBox::Volume> volumes()
{
    QList<DriveListBox::Volume> list;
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

} // namespace SystemDrives
