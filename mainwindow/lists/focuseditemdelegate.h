// SPDX-License-Identifier: MIT
// Draws the focus frame on the list's current entry whenever the list has
// the keyboard focus, however the focus came, so that the arrow keys show
// where they are: the style's own frame is barely seen and drawn only
// after a Tab. A long name is cut at the end of its stem, its extension
// kept in sight (NameElider).
#pragma once

#include <QStyledItemDelegate>

class FocusedItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
    // Paints the entry in rect; a derived list shifts it.
    void paintEntry(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
};
