// SPDX-License-Identifier: MIT
// The frame the window's lists and drive box draw around their focused
// entry: a solid line as plain as the buttons' focus look, where the
// style's own is a faint tint.
#pragma once

#include <QColor>
#include <QRect>

class QPainter;

class FocusFrame {
public:
    // inner, when valid, lines the frame inside: on a highlighted entry the
    // dark frame and a light line inside it both stand out.
    static void draw(QPainter& painter, const QRect& rect, const QColor& colour, const QColor& inner = QColor());
};
