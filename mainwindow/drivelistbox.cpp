#include "drivelistbox.h"

#include <QDir>
#include <QSignalBlocker>
#include <QStorageInfo>

namespace {

bool isUserVolume(const QStorageInfo& volume)
{
    if (!volume.isValid() || !volume.isReady())
        return false;
#ifdef Q_OS_WIN
    // Every ready drive letter is a drive the user can pick.
    return true;
#else
    static const QStringList pseudo = {
        "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup", "cgroup2", "securityfs",
        "pstore", "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs",
        "bpf", "autofs", "binfmt_misc", "efivarfs", "ramfs", "rpc_pipefs", "nsfs", "squashfs",
    };
    if (pseudo.contains(QString::fromLatin1(volume.fileSystemType())))
        return false;
    const QString root = volume.rootPath();
    return root == QLatin1String("/home") || root.startsWith(QLatin1String("/media/"))
        || root.startsWith(QLatin1String("/mnt/")) || root.startsWith(QLatin1String("/run/media/"));
#endif
}

} // namespace

DriveListBox::DriveListBox(QWidget* parent)
    : QComboBox(parent)
{
    scan();
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!quiet_ && index >= 0)
            emit driveChanged(itemData(index).toString());
    });
}

void DriveListBox::scan()
{
    // The root always counts, whatever it is mounted from.
    addDrive(QStringLiteral("/"), QStorageInfo::root().name());
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (isUserVolume(volume) && findData(volume.rootPath()) < 0)
            addDrive(volume.rootPath(), volume.name());
    }
}

void DriveListBox::addDrive(const QString& root, const QString& volumeName)
{
    const QSignalBlocker block(this);
    const QString text = volumeName.isEmpty() ? root : root + QLatin1String(" [") + volumeName + u']';
    addItem(text, root);
}

QString DriveListBox::drive() const
{
    return currentData().toString();
}

QStringList DriveListBox::roots() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list.append(itemData(i).toString());
    return list;
}

void DriveListBox::showDriveOf(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        // Roots such as "/" and "C:/" already end in a separator.
        const QString prefix = root.endsWith(u'/') ? root : root + u'/';
        const bool inside = clean == root || clean.startsWith(prefix);
        if (inside && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    if (best >= 0)
        showDrive(itemData(best).toString());
}

void DriveListBox::showDrive(const QString& root)
{
    quiet_ = true;
    setCurrentIndex(findData(root));
    quiet_ = false;
}
