// SPDX-License-Identifier: MIT
#include "boxes/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

QMargins WindowPlacement::frameOf(const QWidget& window)
{
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return { inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
             outer.bottom() - inner.bottom() };
}

QRect WindowPlacement::availableGeometry(const QWidget* window)
{
    const QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

QPoint WindowPlacement::keptOnScreen(QPoint corner, QSize framed, const QRect& screen)
{
    const int right = std::max(screen.left(), screen.right() + 1 - framed.width());
    const int bottom = std::max(screen.top(), screen.bottom() + 1 - framed.height());
    return { std::clamp(corner.x(), screen.left(), right), std::clamp(corner.y(), screen.top(), bottom) };
}
