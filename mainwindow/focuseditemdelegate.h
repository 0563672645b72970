// SPDX-License-Identifier: MIT
// Draws the focus frame on the list's current entry whenever the list has
// the keyboard focus, however the focus came (the style draws it only after
// a Tab), so that arrow keys show where they are.
#pragma once

#include <QStyledItemDelegate>

class FocusedItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};
