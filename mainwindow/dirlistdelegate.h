// Indents each folder of the directory list by its depth in the chain.
#pragma once

#include <QStyledItemDelegate>

class DirListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int Indent = 7;

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
