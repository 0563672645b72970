// SPDX-License-Identifier: MIT
#include "boxes/windowplacement.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

// The gap on each side between the client area and the frame: an inner (8,32)-(807,631) inside an
// outer (0,0)-(815,639) gives 8, 32, 8, 8.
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
    // With no screen at all, a fixed 800×600 area lets the callers' arithmetic go on.
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

QPoint WindowPlacement::keptOnScreen(QPoint corner, QSize framed, const QRect& screen)
{
    // The max keeps each upper bound at or past the screen's edge, so clamp's range stays ordered
    // and a window too large sits at the top-left; on a 1920×1080 screen at the origin, a 600×400
    // window asked at (1500, −20) lands at (1320, 0).
    const int right = std::max(screen.left(), screen.right() + 1 - framed.width());
    const int bottom = std::max(screen.top(), screen.bottom() + 1 - framed.height());
    return { std::clamp(corner.x(), screen.left(), right), std::clamp(corner.y(), screen.top(), bottom) };
}

void WindowPlacement::whenShown(QWidget& window, std::function<void()> then)
{
    // Polled: the window manager maps and places the window in its own
    // time; the window is exposed once it has. Two seconds at most.
    constexpr int kPollMs = 20;
    constexpr int kPolls = 100;
    auto* poll = new QTimer(&window);
    poll->setInterval(kPollMs);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, target = QPointer<QWidget>(&window), then = std::move(then), left = kPolls]() mutable {
                         const QWindow* handle = target ? target->windowHandle() : nullptr;
                         // Each tick that finds the window not yet exposed spends one poll; the
                         // hundredth calls then whether or not the window ever was.
                         if (!(target && target->isVisible() && handle && handle->isExposed()) && --left > 0)
                             return;
                         poll->stop();
                         // Deferred rather than deleted now: the lambda still running belongs to
                         // this timer's connection.
                         poll->deleteLater();
                         then();
                     });
    poll->start();
}
