// SPDX-License-Identifier: MIT
#include "lists/systemdrives.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QStringList>

namespace {

// The root, /home and removable or mounted media; no pseudo file system.
bool isUserVolume(const QStorageInfo& volume)
{
    // A volume that is not valid or not ready is left out before its type is looked at.
    if (!volume.isValid() || !volume.isReady())
        return false;
    static const QStringList pseudo = {
        "proc",   "sysfs",       "devtmpfs", "devpts",   "tmpfs",      "cgroup", "cgroup2",   "securityfs",
        "pstore", "debugfs",     "tracefs",  "configfs", "fusectl",    "mqueue", "hugetlbfs", "bpf",
        "autofs", "binfmt_misc", "efivarfs", "ramfs",    "rpc_pipefs", "nsfs",   "squashfs",
    };
    // Types are matched by name against the fixed list; any other type, such as ext4 or vfat, goes
    // on to the path test.
    if (pseudo.contains(QString::fromLatin1(volume.fileSystemType())))
        return false;
    const QString root = volume.rootPath();
    // Only /home itself and mount points below /media/, /mnt/ or /run/media/ qualify; / is not
    // among them and is added by volumes().
    return root == QLatin1String("/home") || root.startsWith(QLatin1String("/media/")) ||
        root.startsWith(QLatin1String("/mnt/")) || root.startsWith(QLatin1String("/run/media/"));
}

} // namespace

namespace SystemDrives {

QList<Volume> volumes()
{
    // The root always counts, whatever it is mounted from.
    QList<Volume> list{ { QStringLiteral("/"), QStorageInfo::root().name() } };
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // The root is skipped here because it already heads the list.
        if (isUserVolume(volume) && volume.rootPath() != QLatin1String("/"))
            list.append({ volume.rootPath(), volume.name() });
    }
    return list;
}

QByteArray signature()
{
#if defined(Q_OS_LINUX)
    // On Linux the raw mount table is the signature: any mount, unmount or change of options
    // alters its bytes.
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (table.open(QIODevice::ReadOnly))
        return table.readAll();
#endif
    // Elsewhere, or when the table cannot be opened, the mount points alone, one per line, make
    // the signature.
    QByteArray text;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        text += volume.rootPath().toUtf8() + '\n';
    return text;
}

QString displayName(const QString& root)
{
    // A root is shown as its mount point, unchanged.
    return root;
}

QString rootOf(const QString&)
{
    // Every Unix path starts from /, so the path is not looked at.
    return QStringLiteral("/");
}

} // namespace SystemDrives
