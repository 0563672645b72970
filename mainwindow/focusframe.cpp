// SPDX-License-Identifier: MIT
#include "focusframe.h"

#include <QPainter>

void FocusFrame::draw(QPainter& painter, const QRect& rect, const QColor& colour)
{
    painter.save();
    painter.setPen(QPen(colour, 1, Qt::SolidLine));
    painter.setBrush(Qt::NoBrush);
    // Shrunk by one pixel on the right and bottom so that the one-pixel outline stays inside rect.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}
