// SPDX-License-Identifier: MIT
#include "look/focusframe.h"

#include <QPainter>

// Both lines stay inside rect, the inner one a pixel further in; save() and restore() give the
// caller back its own pen and brush.
void FocusFrame::draw(QPainter& painter, const QRect& rect, const QColor& colour, const QColor& inner)
{
    painter.save();
    painter.setPen(QPen(colour, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    if (inner.isValid()) {
        painter.setPen(QPen(inner, 1, Qt::SolidLine));
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }
    painter.restore();
}
