// SPDX-License-Identifier: MIT
#include "lists/drivelistbox.h"

#include "lists/driveboxaccessible.h"
#include "look/focusframe.h"
#include "lists/systemdrives.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QDir>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QSignalBlocker>
#include <QTimer>

#include <utility>

// The accessibility factory is installed once per process, by the first box made.
DriveListBox::DriveListBox(QWidget* parent)
    : QComboBox(parent),
      watch_(new QTimer(this))
{
    static const bool readersFactory = [] {
        QAccessible::installFactory(&DriveBoxAccessible::factory);
        return true;
    }();
    (void)readersFactory;
    // Taken before the first scan, so the first timer tick finds no change and does not read the
    // drives again.
    mountSignature_ = mountSignature();
    scan();
    // Each index change keeps the open list's highlight in step; driveChanged is held back while
    // quiet_ is set or the box is empty.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        selectInList(index);
        if (!quiet_ && index >= 0)
            emit driveChanged(itemData(index).toString());
    });
    connect(watch_, &QTimer::timeout, this, &DriveListBox::checkMounts);
    watch_->start(kWatchIntervalMs);
}

void DriveListBox::setVolumeSource(VolumeSource source)
{
    // The system's drives were read when the list was made.
    if (!source && !source_)
        return;
    source_ = std::move(source);
    // The signature is taken again from the new source before the rescan, or the next tick would
    // rescan once more.
    mountSignature_ = mountSignature();
    rescan();
}

QByteArray DriveListBox::mountSignature() const
{
    if (!source_)
        return SystemDrives::signature();
    // Root and name are split by a NUL, one volume per line, so a renamed volume changes the
    // signature too.
    QByteArray signature;
    for (const Volume& volume : source_())
        signature += volume.root.toUtf8() + '\0' + volume.name.toUtf8() + '\n';
    return signature;
}

void DriveListBox::scan()
{
    const QList<Volume> volumes = source_ ? source_() : SystemDrives::volumes();
    for (const Volume& volume : volumes) {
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
        // With the stored signature cleared, the first tick after the list closes sees a
        // difference and rescans.
        mountSignature_.clear();
        return;
    }
    rescan();
}

void DriveListBox::rescan()
{
    const QString selected = drive();
    quiet_ = true;
    {
        const QSignalBlocker block(this);
        clear();
        scan();
        const int index = findData(selected);
        // If the selected drive is gone, the first entry is chosen: with /media/usb unplugged and
        // / listed first, the box moves to /.
        setCurrentIndex(index >= 0 ? index : 0);
    }
    selectInList(currentIndex());
    quiet_ = false;
    // Sent on every rescan, while driveChanged is not, even when the selection fell back to the
    // first entry.
    emit drivesChanged();
}

void DriveListBox::addItemFor(const QString& root, const QString& volumeName)
{
    // An item added to an empty box becomes current; the blocker keeps that from raising
    // driveChanged during a scan.
    const QSignalBlocker block(this);
    const QString shown = SystemDrives::displayName(root);
    // A root /media/usb named USB reads "/media/usb [USB]".
    const QString text = volumeName.isEmpty() ? shown : shown + QLatin1String(" [") + volumeName + u']';
    addItem(text, root);
}

void DriveListBox::selectInList(int index)
{
    // The open list highlights the drive shown; a screen reader hears of a
    // new drive from it.
    if (index >= 0 && view()->selectionModel())
        view()->selectionModel()->setCurrentIndex(model()->index(index, modelColumn()),
                                                  QItemSelectionModel::ClearAndSelect);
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
        // Adding the separator keeps /homework from counting as inside /home.
        const bool inside = clean == root || clean.startsWith(prefix);
        // The longest containing root wins: for /home/docs/a.txt with / and /home listed, /home (5
        // characters) beats / (1).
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
    // quiet_ holds back driveChanged only; a root that is not listed gives index -1 and an empty
    // box.
    quiet_ = true;
    setCurrentIndex(findData(root));
    quiet_ = false;
}

void DriveListBox::paintEvent(QPaintEvent* event)
{
    QComboBox::paintEvent(event);
    // Only while focused is the frame drawn, over the style's own painting, around the edit field.
    if (!hasFocus())
        return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    QPainter painter(this);
    FocusFrame::draw(painter, field, palette().color(QPalette::Text));
}
