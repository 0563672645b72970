// SPDX-License-Identifier: MIT
#include "lists/focuseditemdelegate.h"

#include "look/focusframe.h"

#include <QPainter>

void FocusedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    paintEntry(painter, option, index);
}

void FocusedItemDelegate::paintEntry(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    const bool framed = option.state & QStyle::State_HasFocus;
    // The style's faint frame gives way to ours.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (framed) {
        const bool selected = option.state & QStyle::State_Selected;
        FocusFrame::draw(*painter, option.rect, option.palette.color(QPalette::Text),
                         selected ? option.palette.color(QPalette::HighlightedText) : QColor());
    }
}
