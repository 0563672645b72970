// SPDX-License-Identifier: MIT
// The keys of the window's lists: the arrows, Home, End, Page Up and Page
// Down move the framed (current) entry only; the selection moves when the
// user asks, with Space or a click. Typing a name's first letters frames
// it the same way.
#pragma once

#include <QItemSelectionModel>
#include <QString>

class QAbstractItemView;
class QEvent;

class ListKeys {
public:
    // What a list's selectionCommand() answers for event, given what the
    // view would do (fallback); spaceSelects false: Space selects nothing.
    static QItemSelectionModel::SelectionFlags
    selectionFor(const QEvent* event, QItemSelectionModel::SelectionFlags fallback, bool spaceSelects);
    // Frames the next entry whose text starts with what was typed lately.
    static void frameTyped(QAbstractItemView& view, QString& typed, qint64& lastKeyMs, const QString& search);
};
