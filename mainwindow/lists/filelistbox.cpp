// SPDX-License-Identifier: MIT
#include "lists/filelistbox.h"

#include "lists/filelistmodel.h"
#include "lists/focuseditemdelegate.h"
#include "lists/listkeys.h"
#include "lists/listreader.h"
#include "lists/nameorder.h"

#include <QDir>
#include <QFocusEvent>
#include <QDirIterator>

FileListBox::FileListBox(QWidget* parent)
    : QListView(parent),
      path_(QDir::currentPath()),
      model_(new FileListModel(this))
{
    setModel(model_);
    // The selection model exists only once setModel has run, so the model gets it afterwards to
    // tell readers which name is selected.
    model_->setSelection(selectionModel());
    setItemDelegate(new FocusedItemDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row has the same height, which keeps a folder of 100,000 names quick.
    setUniformItemSizes(true);
    load();
}

bool FileListBox::setPath(const QString& path)
{
    // Cleaned paths make /tmp/ and /tmp one folder; moving to another folder drops the selection,
    // so a file of the same name there is not selected by chance.
    const bool sameFolder = QDir::cleanPath(path) == QDir::cleanPath(path_);
    if (!sameFolder)
        clearSelection();
    path_ = path;
    return load();
}

void FileListBox::setPattern(const QString& pattern)
{
    pattern_ = WildcardPattern(pattern);
    load();
}

void FileListBox::refresh()
{
    load();
}

bool FileListBox::load()
{
    // A re-read keeps the selected file selected while it is still listed.
    const QString kept = fileName();
    QStringList names;
    const QDir dir(path_);
    // A missing or unreadable folder leaves the list empty and makes load, and so setPath, return
    // false.
    const bool readable = dir.exists() && dir.isReadable();
    if (readable) {
        // Without QDir::Hidden, dot files are not listed; without QDir::System,
        // neither are sockets, pipes and devices.
        QDirIterator it(path_, QDir::Files | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            it.next();
            const QString name = it.fileName();
            if (pattern_.matches(name))
                names.append(name);
        }
        NameOrder::sort(names);
    }
    model_->setStringList(names);
    // The kept row belongs to the old list, so it is reset before the kept file is framed at its
    // new row.
    framedRow_ = -1;
    const qsizetype row = kept.isEmpty() ? -1 : names.indexOf(kept);
    // A name no longer in the folder, or no longer matching the pattern, leaves nothing selected.
    if (row >= 0) {
        selectionModel()->select(model_->index(int(row)), QItemSelectionModel::ClearAndSelect);
        ListReader::frame(*this, framedRow_, int(row));
    }
    return readable;
}

int FileListBox::listCount() const
{
    return model_->rowCount();
}

QString FileListBox::list(int index) const
{
    return model_->data(model_->index(index), Qt::DisplayRole).toString();
}

bool FileListBox::selected(int index) const
{
    return selectionModel()->isRowSelected(index, QModelIndex());
}

QString FileListBox::fileName() const
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Single selection mode leaves at most one selected row.
    return rows.isEmpty() ? QString() : rows.first().data().toString();
}

bool FileListBox::select(const QString& name)
{
    const int row = int(model_->stringList().indexOf(name));
    if (row < 0)
        return false;
    const QModelIndex index = model_->index(row);
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
    ListReader::frame(*this, framedRow_, row);
    scrollTo(index);
    return true;
}

QItemSelectionModel::SelectionFlags FileListBox::selectionCommand(const QModelIndex& index, const QEvent* event) const
{
    // With true, Space and clicks select while the arrow and paging keys only move the frame.
    return ListKeys::selectionFor(event, QListView::selectionCommand(index, event), true);
}

void FileListBox::keyboardSearch(const QString& search)
{
    ListKeys::frameTyped(*this, typed_, lastKeyMs_, search);
}

void FileListBox::focusInEvent(QFocusEvent* event)
{
    // A focus that comes by mouse frames no first entry and does not scroll, so the click lands on
    // the row under the pointer.
    ListReader::before(*this, framedRow_, event->reason() == Qt::MouseFocusReason);
    QListView::focusInEvent(event);
    ListReader::after(*this);
}

void FileListBox::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    ListReader::tellSelection(*this, selected, deselected);
}

void FileListBox::focusOutEvent(QFocusEvent* event)
{
    QListView::focusOutEvent(event);
    // The base class runs first; then the current row is kept and the current index cleared.
    ListReader::leave(*this, framedRow_);
}
