// SPDX-License-Identifier: MIT
// What screen readers follow in the window's lists. Qt says nothing of the
// framed entry when the focus comes into a list, and keeps calling it
// focused after the focus has gone. So a list forgets its framed entry
// (the current index) when it loses the focus and takes it back, telling
// readers, when the focus returns; the selection is left alone.
#pragma once

#include <QString>

class QAbstractItemView;
class QItemSelection;

class ListReader {
public:
    // From the view's focusOutEvent(), after the base class.
    static void leave(QAbstractItemView& view, int& framedRow);
    // From the view's focusInEvent(), around the base class. No entry to
    // take back: the first one, unless a click is to frame one.
    static void before(QAbstractItemView& view, int framedRow, bool byMouse);
    static void after(QAbstractItemView& view);
    // Frames row: at once when the view has the focus, else on its return.
    static void frame(QAbstractItemView& view, int& framedRow, int row);

    // What a reader calls the selected entry: "film.avi, sélectionné".
    static QString selectedName(const QString& name);
    // From the view's selectionChanged(), after the base class: the entries
    // whose name says "sélectionné" now, or no longer, are told anew; the
    // framed entry that Space selected is focused anew as a new object,
    // so that readers (which ignore a list entry's change of name) speak
    // its whole name.
    static void tellSelection(QAbstractItemView& view, const QItemSelection& selected,
                              const QItemSelection& deselected);
};
