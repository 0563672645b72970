// SPDX-License-Identifier: MIT
// Where dialogs of the main window go: what the window manager's frame
// adds around a window, and a place that keeps a framed window on screen.
// A window's position (move(), pos()) is that of its frame's corner.
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <functional>

class QWidget;

class WindowPlacement {
public:
    // The frame around window; none until the window manager framed it.
    static QMargins frameOf(const QWidget& window);
    // The screen's area for windows, for the screen window is on.
    static QRect availableGeometry(const QWidget* window);
    // corner moved as little as needed for a framed window of size framed
    // to lie within screen (its top-left corner kept when it is larger).
    static QPoint keptOnScreen(QPoint corner, QSize framed, const QRect& screen);
    // Calls then once window is on the screen where the window manager put
    // it (a box centred over it before that would be centred over nothing).
    static void whenShown(QWidget& window, std::function<void()> then);
};
