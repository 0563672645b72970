// SPDX-License-Identifier: MIT
#include "lists/filelistmodel.h"

#include "lists/listreader.h"

#include <QItemSelectionModel>

QVariant FileListModel::data(const QModelIndex& index, int role) const
{
    // The tooltip gives the whole name, which the delegate may cut on screen.
    if (role == Qt::ToolTipRole)
        return QStringListModel::data(index, Qt::DisplayRole);
    if (role == Qt::AccessibleTextRole) {
        const QString name = QStringListModel::data(index, Qt::DisplayRole).toString();
        // Until setSelection is called, no entry reads as selected.
        const bool selected = selection_ && selection_->isSelected(index);
        return selected ? ListReader::selectedName(name) : name;
    }
    return QStringListModel::data(index, role);
}
