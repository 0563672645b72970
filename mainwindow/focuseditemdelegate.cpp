// SPDX-License-Identifier: MIT
#include "focuseditemdelegate.h"

// Only the focused item gains the flag; every other item keeps the state the view gave it, so no
// frame appears there.
void FocusedItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (option->state & QStyle::State_HasFocus)
        option->state |= QStyle::State_KeyboardFocusChange;
}
