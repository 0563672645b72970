// SPDX-License-Identifier: MIT
#include "operation/inputguard.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

InputGuard::InputGuard(QWidget& window)
    : window_(window)
{
    QCoreApplication::instance()->installEventFilter(this);
}

InputGuard::~InputGuard()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool InputGuard::belongsToWindow(QObject* object) const
{
    // A dialog or box of the window is a window of its own and stays usable.
    if (auto* widget = qobject_cast<QWidget*>(object))
        return widget->window() == &window_;
    if (auto* window = qobject_cast<QWindow*>(object))
        return window == window_.windowHandle();
    // Actions and the like: the window of the widget they belong to.
    for (QObject* owner = object->parent(); owner; owner = owner->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(owner))
            return widget->window() == &window_;
    }
    return false;
}

bool InputGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease: break;
    default: return false;
    }
    if (!belongsToWindow(watched))
        return false;
    // Dropped at its first receiver, an event is seen here once.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        emit escapePressed();
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
        emit inputRefused();
    return true;
}
