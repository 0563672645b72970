// SPDX-License-Identifier: MIT
#include "look/linklabel.h"

#include "look/focusframe.h"
#include "look/linklabelaccessible.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

LinkLabel::LinkLabel(QWidget* parent)
    : QLabel(parent)
{
    // Being a static local, the accessibility factory is installed only once, when the first
    // LinkLabel is built.
    static const bool registered = [] {
        QAccessible::installFactory(&LinkLabelAccessible::factory);
        return true;
    }();
    (void)registered;
    setFocusPolicy(Qt::StrongFocus);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // Only a release that is still inside the label counts, so dragging off the label after the
    // press cancels the click; QLabel still gets the event.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QLabel::mouseReleaseEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Modifiers must be none at all: Ctrl+Enter and the like go on to QLabel.
    if (event->modifiers() == Qt::NoModifier &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    // The frame is drawn over the label's text, in its foreground colour and with no inner line.
    if (hasFocus()) {
        QPainter painter(this);
        FocusFrame::draw(painter, rect(), palette().color(foregroundRole()));
    }
}
