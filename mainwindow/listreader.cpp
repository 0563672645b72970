// SPDX-License-Identifier: MIT
#include "listreader.h"

#include <QAbstractItemView>
#include <QAccessible>

void ListReader::leave(QAbstractItemView& view, int& framedRow)
{
    // A focus that goes without having come (a window that was never
    // active) leaves the row kept as it was.
    if (view.currentIndex().isValid())
        framedRow = view.currentIndex().row();
    if (view.selectionModel())
        view.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

QModelIndex ListReader::before(QAbstractItemView& view, int framedRow, bool byMouse)
{
    const QModelIndex current = view.currentIndex();
    if (framedRow < 0 && !byMouse)
        framedRow = 0;
    if (!current.isValid() && view.model() && view.selectionModel() && framedRow >= 0 &&
        framedRow < view.model()->rowCount()) {
        // Qt tells readers of this change itself: the view has the focus.
        view.selectionModel()->setCurrentIndex(view.model()->index(framedRow, 0), QItemSelectionModel::NoUpdate);
    }
    return current;
}

void ListReader::after(QAbstractItemView& view, const QModelIndex& before)
{
    // The entry was framed already: nothing changed that Qt would tell.
    if (!before.isValid() || view.currentIndex() != before || !QAccessible::isActive())
        return;
    QAccessibleEvent event(&view, QAccessible::Focus);
    event.setChild(before.row());
    QAccessible::updateAccessibility(&event);
}

void ListReader::frame(QAbstractItemView& view, int& framedRow, int row)
{
    if (view.hasFocus() && view.model() && view.selectionModel())
        view.selectionModel()->setCurrentIndex(view.model()->index(row, 0), QItemSelectionModel::NoUpdate);
    else
        framedRow = row;
}
