// SPDX-License-Identifier: MIT
#include "lists/dirlistdelegate.h"

void DirListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem shifted(option);
    // The left edge moves right by Indent per level, so a level 2 entry starts 14 px in.
    shifted.rect.setLeft(option.rect.left() + Indent * index.data(LevelRole).toInt());
    paintEntry(painter, shifted, index);
}

QSize DirListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The same offset is added to the width, so indented names are not clipped: level 3 adds 21
    // px.
    return { size.width() + Indent * index.data(LevelRole).toInt(), size.height() };
}
