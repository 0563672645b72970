// SPDX-License-Identifier: MIT
// Indents each folder of the directory list by its depth in the chain.
#pragma once

#include "lists/focuseditemdelegate.h"

class DirListDelegate : public FocusedItemDelegate {
    Q_OBJECT
public:
    static constexpr int Indent = 7;
    // The item's depth in the chain of folders (0 for the root).
    static constexpr int LevelRole = Qt::UserRole + 1;

    using FocusedItemDelegate::FocusedItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
