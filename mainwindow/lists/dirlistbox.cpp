// SPDX-License-Identifier: MIT
#include "lists/dirlistbox.h"

#include "lists/dirlistdelegate.h"
#include "lists/listkeys.h"
#include "lists/listreader.h"
#include "lists/nameorder.h"
#include "lists/systemdrives.h"

#include <QDir>
#include <QFocusEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QStyle>

#include <filesystem>
#include <system_error>

// With no drive roots known yet, driveOf() gives "/", so the starting folder is first remembered
// under "/" until setDriveRoots refiles it.
DirListBox::DirListBox(QWidget* parent)
    : QListWidget(parent),
      path_(QDir::cleanPath(QDir::currentPath()))
{
    setItemDelegate(new DirListDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemDoubleClicked, this, &DirListBox::openItem);
    lastOnDrive_.insert(driveOf(path_), path_);
    fill();
}

bool DirListBox::isReadableFolder(const QString& path)
{
    // Opening the folder is the real test: access rights, vanished media.
    std::error_code ec;
    // UTF-16 in: UTF-8 for Unix, the wide calls on Windows, so any name
    // opens.
    std::filesystem::directory_iterator it(std::filesystem::path(path.toStdU16String()), ec);
    // The error code, not an exception, reports failure: a missing, unreadable or non-folder path
    // just gives false.
    return !ec;
}

bool DirListBox::setPath(const QString& path)
{
    // Relative paths resolve against the current folder, and "..", "." and doubled slashes are
    // removed, so /a/b/../c compares equal to /a/c.
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (!isReadableFolder(clean))
        return false;
    // The list is refilled even when the same folder is set again, picking up new sub-folders, but
    // pathChanged fires only on a real change.
    const bool changed = clean != path_;
    path_ = clean;
    // insert replaces any earlier folder for that drive: only the latest one is kept.
    lastOnDrive_.insert(driveOf(path_), path_);
    fill();
    if (changed)
        emit pathChanged(path_);
    return true;
}

bool DirListBox::setDrive(const QString& root)
{
    // value() gives an empty string for a drive never visited, which falls through to the root.
    const QString last = lastOnDrive_.value(root);
    // The remembered folder is tested again, since it may have been removed; then the root itself
    // is tried.
    if (!last.isEmpty() && isReadableFolder(last))
        return setPath(last);
    return setPath(root);
}

void DirListBox::setDriveRoots(const QStringList& roots)
{
    // A folder remembered under a drive that is gone, or that now lies on
    // another drive (remembered before the drives were known, or under a
    // medium mounted since), is forgotten.
    driveRoots_ = roots;
    for (auto it = lastOnDrive_.begin(); it != lastOnDrive_.end();) {
        // An entry is kept only if its folder still maps to its key and the key is "/" or a listed
        // root; e.g. "/" → "/media/usb/a" is erased once "/media/usb" is a root.
        if (driveOf(it.value()) != it.key() || (it.key() != QLatin1String("/") && !roots.contains(it.key())))
            it = lastOnDrive_.erase(it);
        else
            ++it;
    }
    // The current folder is filed again under its drive by the new roots, in case the loop erased
    // it.
    lastOnDrive_.insert(driveOf(path_), path_);
}

QString DirListBox::driveOf(const QString& path) const
{
    QString best = QStringLiteral("/");
    for (const QString& root : driveRoots_) {
        // The added slash stops "/mnt/usb" from matching "/mnt/usb2/x"; the longest matching root
        // wins, so "/media/usb/x" maps to "/media/usb", not "/".
        const bool inside = path == root || path.startsWith(root.endsWith(u'/') ? root : root + u'/');
        if (inside && root.size() > best.size())
            best = root;
    }
    return best;
}

void DirListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter opens the current entry instead of reaching the base class.
        openItem(currentItem());
        return;
    }
    QListWidget::keyPressEvent(event);
}

void DirListBox::openItem(QListWidgetItem* item)
{
    if (!item)
        return;
    const QString target = item->data(PathRole).toString();
    // On failure setPath changes nothing, so only this signal lets the window report it.
    if (!setPath(target))
        emit openFailed(target);
}

void DirListBox::fill()
{
    // The whole list is rebuilt on each call; framedRow_ is reset further down.
    clear();
    const QIcon openIcon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);

    // The chain: the root ("/", "C:/") then each folder down to the
    // current one.
    const QString root = SystemDrives::rootOf(path_);
    QStringList chain{ root };
    // E.g. path_ "/home/a/b" with root "/" gives the parts home, a, b and the chain "/", "/home",
    // "/home/a", "/home/a/b".
    const QStringList parts = path_.mid(root.size()).split(u'/', Qt::SkipEmptyParts);
    QString walked = root;
    for (const QString& part : parts) {
        walked += part;
        chain.append(walked);
        walked += u'/';
    }
    int level = 0;
    QListWidgetItem* current = nullptr;
    for (const QString& folder : chain) {
        // The root shows its full native path, deeper folders only their own name.
        const QString text = level == 0 ? QDir::toNativeSeparators(folder) : QFileInfo(folder).fileName();
        auto* item = new QListWidgetItem(openIcon, text, this);
        item->setData(PathRole, folder);
        item->setData(DirListDelegate::LevelRole, level);
        item->setToolTip(QDir::toNativeSeparators(folder));
        current = item;
        ++level;
    }

    // Read unsorted, since NameOrder::sort orders the names right after.
    QStringList subs = QDir(path_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    NameOrder::sort(subs);
    // "/" and "C:/" already end in the separator.
    const QString base = path_.endsWith(u'/') ? path_.chopped(1) : path_;
    for (const QString& sub : subs) {
        auto* item = new QListWidgetItem(closedIcon, sub, this);
        item->setData(PathRole, base + u'/' + sub);
        // All sub-folders share the level after the chain's last entry, one step deeper than the
        // open folder.
        item->setData(DirListDelegate::LevelRole, level);
        item->setToolTip(sub);
    }
    // The open folder highlighted; framed too once the list has the focus.
    framedRow_ = -1;
    // current is never null here: the chain holds at least the root.
    current->setSelected(true);
    ListReader::frame(*this, framedRow_, row(current));
    scrollToItem(current);
}

QItemSelectionModel::SelectionFlags DirListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    return ListKeys::selectionFor(event, QListWidget::selectionCommand(index, event), false);
}

void DirListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListWidget::selectionChanged(selected, deselected);
    // The name readers hear says which folder is highlighted.
    for (const QItemSelection* range : { &deselected, &selected }) {
        for (const QModelIndex& index : range->indexes()) {
            if (QListWidgetItem* entry = item(index.row()))
                entry->setData(Qt::AccessibleTextRole,
                               range == &selected ? ListReader::selectedName(entry->text()) : QString());
        }
    }
    ListReader::tellSelection(*this, selected, deselected);
}

void DirListBox::keyboardSearch(const QString& search)
{
    ListKeys::frameTyped(*this, typed_, lastKeyMs_, search);
}

void DirListBox::focusInEvent(QFocusEvent* event)
{
    // A mouse focus passes byMouse, so ListReader does not frame row 0 when no row was framed
    // before.
    ListReader::before(*this, framedRow_, event->reason() == Qt::MouseFocusReason);
    QListWidget::focusInEvent(event);
    ListReader::after(*this);
}

void DirListBox::focusOutEvent(QFocusEvent* event)
{
    QListWidget::focusOutEvent(event);
    // After the base handles the focus loss, ListReader keeps the current row in framedRow_ and
    // clears the current index until the focus returns.
    ListReader::leave(*this, framedRow_);
}
