// SPDX-License-Identifier: MIT
#include "lists/listkeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>

QItemSelectionModel::SelectionFlags
ListKeys::selectionFor(const QEvent* event, QItemSelectionModel::SelectionFlags fallback, bool spaceSelects)
{
    // Events other than key presses, clicks among them, keep what the view would do.
    if (!event || event->type() != QEvent::KeyPress)
        return fallback;
    switch (static_cast<const QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    // These keys move the current index under NoUpdate, so the selection stays where it was.
    case Qt::Key_PageDown: return QItemSelectionModel::NoUpdate;
    case Qt::Key_Space:
    case Qt::Key_Select: return spaceSelects ? fallback : QItemSelectionModel::NoUpdate;
    default: return fallback;
    }
}

void ListKeys::frameTyped(QAbstractItemView& view, QString& typed, qint64& lastKeyMs, const QString& search)
{
    const QAbstractItemModel* model = view.model();
    if (!model || search.isEmpty() || model->rowCount() == 0)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Letters typed in a quick run spell one name; a pause starts afresh.
    const bool goOn = now - lastKeyMs <= QApplication::keyboardInputInterval();
    lastKeyMs = now;
    typed = goOn ? typed + search : search;
    const int rows = model->rowCount();
    const int current = view.currentIndex().isValid() ? view.currentIndex().row() : 0;
    // A new run starts past the framed entry, a longer one on it.
    const int first = goOn ? current : current + 1;
    for (int i = 0; i < rows; ++i) {
        // The search wraps: with 5 rows and row 4 current, a new run checks row 0 first.
        const QModelIndex index = model->index((first + i) % rows, 0);
        // Case is ignored; with no match the frame stays put, though the typed text is still kept.
        if (index.data().toString().startsWith(typed, Qt::CaseInsensitive)) {
            view.selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            view.scrollTo(index);
            return;
        }
    }
}
