// SPDX-License-Identifier: MIT
#include "drivelistbox.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QTimer>

namespace {

// A function-local static, so one source is shared by every list box in the process; empty means
// the system's volumes are read.
DriveListBox::VolumeSource& volumeSource()
{
    static DriveListBox::VolumeSource source;
    return source;
}

bool isUserVolume(const QStorageInfo& volume)
{
    // Invalid or not-ready volumes are never listed.
    if (!volume.isValid() || !volume.isReady())
        return false;
#ifdef Q_OS_WIN
    // Every ready drive letter is a drive the user can pick.
    return true;
#else
    // File-system types that hold no user files and are left out of the list.
    static const QStringList pseudo = {
        "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup", "cgroup2", "securityfs",
        "pstore", "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs",
        "bpf", "autofs", "binfmt_misc", "efivarfs", "ramfs", "rpc_pipefs", "nsfs", "squashfs",
    };
    if (pseudo.contains(QString::fromLatin1(volume.fileSystemType())))
        return false;
    const QString root = volume.rootPath();
    // Apart from the pseudo types, only /home and mounts below /media/, /mnt/ or /run/media/
    // count; other mounts, such as /boot, are left out.
    return root == QLatin1String("/home") || root.startsWith(QLatin1String("/media/"))
        || root.startsWith(QLatin1String("/mnt/")) || root.startsWith(QLatin1String("/run/media/"));
#endif
}

QList<DriveListBox::Volume> systemVolumes()
{
    // The root always counts, whatever it is mounted from.
    QList<DriveListBox::Volume> volumes { { QStringLiteral("/"), QStorageInfo::root().name() } };
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        // The root is skipped here because it is already first in the list.
        if (isUserVolume(volume) && volume.rootPath() != QLatin1String("/"))
            volumes.append({ volume.rootPath(), volume.name() });
    }
    return volumes;
}

// Changes whenever a drive comes or goes, and is cheap enough to read every
// few seconds: reading it stats nothing, so a hung network mount cannot
// stall the window.
QByteArray systemMountSignature()
{
#if defined(Q_OS_LINUX)
    // On Linux the mount table's text is the whole signature; if it cannot be opened, the fallback
    // below is used.
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (table.open(QIODevice::ReadOnly))
        return table.readAll();
#endif
    // Fallback: the drive roots and, outside Windows, each mounted volume's root, one per line.
    QByteArray signature;
    for (const QFileInfo& drive : QDir::drives())
        signature += drive.filePath().toUtf8() + '\n';
#if !defined(Q_OS_WIN)
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        signature += volume.rootPath().toUtf8() + '\n';
#endif
    return signature;
}

QByteArray mountSignature()
{
    // With a source set, the signature is built from its volumes, so the list can change without
    // touching the system.
    if (!volumeSource())
        return systemMountSignature();
    QByteArray signature;
    for (const DriveListBox::Volume& volume : volumeSource()())
        signature += volume.root.toUtf8() + '\0' + volume.name.toUtf8() + '\n';
    return signature;
}

} // namespace

DriveListBox::DriveListBox(QWidget* parent)
    : QComboBox(parent)
    , watch_(new QTimer(this))
{
    // The signature is taken before the first scan, so the first timer tick sees no change.
    mountSignature_ = mountSignature();
    scan();
    // Only user-driven moves to a real item are announced: quiet_ hides programmatic selection,
    // and -1 comes from an emptied list.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!quiet_ && index >= 0)
            emit driveChanged(itemData(index).toString());
    });
    connect(watch_, &QTimer::timeout, this, &DriveListBox::checkMounts);
    // Polls every kWatchIntervalMs; the timer is a child of the box and goes with it.
    watch_->start(kWatchIntervalMs);
}

void DriveListBox::setVolumeSource(VolumeSource source)
{
    volumeSource() = std::move(source);
}

void DriveListBox::scan()
{
    // Scanned volumes come first, then drives added by hand; findData skips roots already listed,
    // so a rescan adds no duplicates.
    const QList<Volume> volumes = volumeSource() ? volumeSource()() : systemVolumes();
    for (const Volume& volume : volumes) {
        if (findData(volume.root) < 0)
            addItemFor(volume.root, volume.name);
    }
    // Hand-added drives live in added_, so they come back after the clear in checkMounts.
    for (const Volume& volume : added_) {
        if (findData(volume.root) < 0)
            addItemFor(volume.root, volume.name);
    }
}

void DriveListBox::checkMounts()
{
    QByteArray signature = mountSignature();
    if (signature == mountSignature_)
        return;
    mountSignature_ = std::move(signature);
    // An open list would jump under the user's pointer: wait till it closes.
    if (view()->isVisible()) {
        // Clearing the stored signature makes the next tick see a change again, so the rebuild is
        // retried once the popup has closed.
        mountSignature_.clear();
        return;
    }
    // The selected root is kept so the same drive is selected again after the rebuild; if it is
    // gone, the first item is chosen.
    const QString selected = drive();
    // quiet_ and the signal blocker together keep the rebuild from raising driveChanged;
    // drivesChanged tells listeners that the list itself changed.
    quiet_ = true;
    {
        const QSignalBlocker block(this);
        clear();
        scan();
        const int index = findData(selected);
        setCurrentIndex(index >= 0 ? index : 0);
    }
    quiet_ = false;
    emit drivesChanged();
}

void DriveListBox::addDrive(const QString& root, const QString& volumeName)
{
    // Kept in added_ so that each rescan puts it back.
    added_.append({ root, volumeName });
    addItemFor(root, volumeName);
}

void DriveListBox::addItemFor(const QString& root, const QString& volumeName)
{
    // Blocked so that the first item added to an empty box, which becomes current, raises no
    // signal.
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
    // cleanPath drops a trailing separator, so "/media/usb/" compares equal to the root
    // "/media/usb".
    const QString clean = QDir::cleanPath(path);
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < count(); ++i) {
        const QString root = itemData(i).toString();
        // Roots such as "/" and "C:/" already end in a separator.
        const QString prefix = root.endsWith(u'/') ? root : root + u'/';
        // Example: with roots "/" and "/media/usb", the path /media/usb/x matches both and the
        // longer root wins; /media/usbkey matches only "/".
        const bool inside = clean == root || clean.startsWith(prefix);
        if (inside && root.size() > bestLength) {
            best = i;
            bestLength = root.size();
        }
    }
    // A path under no listed root leaves the selection as it is.
    if (best >= 0)
        showDrive(itemData(best).toString());
}

void DriveListBox::showDrive(const QString& root)
{
    quiet_ = true;
    // A root not in the list gives index -1, which clears the selection.
    setCurrentIndex(findData(root));
    quiet_ = false;
}
