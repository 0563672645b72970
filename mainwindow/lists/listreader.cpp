// SPDX-License-Identifier: MIT
#include "lists/listreader.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QItemSelection>
#include <QPointer>
#include <QSignalBlocker>

void ListReader::leave(QAbstractItemView& view, int& framedRow)
{
    // A focus that goes without having come (a window that was never
    // active) leaves the row kept as it was.
    if (view.currentIndex().isValid())
        framedRow = view.currentIndex().row();
    if (view.selectionModel())
        view.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
}

void ListReader::before(QAbstractItemView& view, int framedRow, bool byMouse)
{
    if (framedRow < 0 && !byMouse)
        framedRow = 0;
    if (view.currentIndex().isValid() || !view.model() || !view.selectionModel() || framedRow < 0 ||
        framedRow >= view.model()->rowCount())
        return;
    // Quietly: readers hear of the entry in after(), once Qt has named
    // the list itself.
    const QModelIndex index = view.model()->index(framedRow, 0);
    {
        const QSignalBlocker quiet(view.selectionModel());
        view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    // A click must land on the entry under the pointer: the list does not
    // move before the press is handled.
    if (!byMouse)
        view.scrollTo(index);
}

void ListReader::after(QAbstractItemView& view)
{
    // Qt tells readers that the list has the focus after its focusInEvent:
    // the entry is told after that, the last word being where the keys go.
    QMetaObject::invokeMethod(
        &view,
        [list = QPointer<QAbstractItemView>(&view)] {
            if (!list || !list->hasFocus() || !list->currentIndex().isValid() || !QAccessible::isActive())
                return;
            QAccessibleEvent event(list.data(), QAccessible::Focus);
            event.setChild(list->currentIndex().row());
            QAccessible::updateAccessibility(&event);
        },
        Qt::QueuedConnection);
}

void ListReader::frame(QAbstractItemView& view, int& framedRow, int row)
{
    if (view.hasFocus() && view.model() && view.selectionModel())
        view.selectionModel()->setCurrentIndex(view.model()->index(row, 0), QItemSelectionModel::NoUpdate);
    else
        framedRow = row;
}

QString ListReader::selectedName(const QString& name)
{
    return name + QStringLiteral(", sélectionné");
}

void ListReader::tellSelection(QAbstractItemView& view, const QItemSelection& selected,
                               const QItemSelection& deselected)
{
    if (!QAccessible::isActive())
        return;
    for (const QItemSelection* range : { &deselected, &selected }) {
        for (const QModelIndex& index : range->indexes()) {
            QAccessibleEvent event(&view, QAccessible::NameChanged);
            event.setChild(index.row());
            QAccessible::updateAccessibility(&event);
        }
    }
    const QModelIndex current = view.currentIndex();
    // The window's focus, active or not (a window manager may be slow to
    // say that it is).
    if (view.window()->focusWidget() != &view || !current.isValid() || !selected.contains(current))
        return;
    // Readers speak no change of a list entry's name, and hear Space as
    // "sélectionné" alone. The entry made anew, then focused, is heard
    // whole: "notes.txt, sélectionné".
    QAccessibleTableModelChangeEvent renew(&view, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&renew);
    QAccessibleEvent focus(&view, QAccessible::Focus);
    focus.setChild(current.row());
    QAccessible::updateAccessibility(&focus);
}
