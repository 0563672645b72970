// SPDX-License-Identifier: MIT
#include "look/lineshape.h"

#include <QPainter>

#include <algorithm>

// The widget is placed at once, so a line whose end points are all zero starts as a 1×1 widget at
// the origin.
LineShape::LineShape(QWidget* parent)
    : QWidget(parent)
{
    // Part of the window's surface: clicks go to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    place();
}

void LineShape::setX1(int twips)
{
    x1_ = twips;
    place();
}
void LineShape::setY1(int twips)
{
    y1_ = twips;
    place();
}
void LineShape::setX2(int twips)
{
    x2_ = twips;
    place();
}
void LineShape::setY2(int twips)
{
    y2_ = twips;
    place();
}

void LineShape::setBorderColor(const QColor& color)
{
    color_ = color;
    update();
}

// Covers the box spanned by the two end points, one pixel larger each way so a level or upright
// line keeps a size: 0,0 to 150,0 twips gives an 11×1 widget at 0,0.
void LineShape::place()
{
    const int left = std::min(x1_, x2_) / TwipsPerPixel;
    const int top = std::min(y1_, y2_) / TwipsPerPixel;
    const int right = std::max(x1_, x2_) / TwipsPerPixel;
    const int bottom = std::max(y1_, y2_) / TwipsPerPixel;
    setGeometry(left, top, right - left + 1, bottom - top + 1);
    update();
}

// The end points are converted to pixels as place() does, then shifted by the widget's top-left
// into its own coordinates.
void LineShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(color_);
    const QPoint origin = geometry().topLeft();
    p.drawLine(QPoint(x1_, y1_) / TwipsPerPixel - origin, QPoint(x2_, y2_) / TwipsPerPixel - origin);
}
