// SPDX-License-Identifier: MIT
#include "lists/focuseditemdelegate.h"

#include "look/focusframe.h"
#include "look/nameelider.h"

#include <QApplication>
#include <QPainter>

void FocusedItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    paintEntry(painter, option, index);
}

void FocusedItemDelegate::paintEntry(QPainter* painter, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) const
{
    QStyleOptionViewItem plain(option);
    // The focus state is read before it is cleared from the copy that the style draws from.
    const bool framed = option.state & QStyle::State_HasFocus;
    // The style's faint frame gives way to ours.
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);
    if (framed) {
        const bool selected = option.state & QStyle::State_Selected;
        // A selected entry also gets the highlighted text colour so the frame shows on the
        // highlight; otherwise an invalid QColor is passed.
        FocusFrame::draw(*painter, option.rect, option.palette.color(QPalette::Text),
                         selected ? option.palette.color(QPalette::HighlightedText) : QColor());
    }
}

void FocusedItemDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // Without a widget, the application's style measures the text rectangle.
    const QStyle* style = option->widget ? option->widget->style() : QApplication::style();
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, option, option->widget);
    // The style's margin inside the text rectangle.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option->widget) + 1;
    // The name is cut to the text width less a margin on each side: a 200 px rectangle with a
    // margin of 3 leaves 194 px.
    option->text = NameElider::elide(option->text, option->fontMetrics, text.width() - 2 * margin);
}
