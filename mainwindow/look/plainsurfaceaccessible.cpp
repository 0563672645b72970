// SPDX-License-Identifier: MIT
#include "look/plainsurfaceaccessible.h"

#include <QWidget>

namespace {
// The property name that markDecorative() sets and shownChildren() reads.
const char* const kDecorative = "decorative";
}

PlainSurfaceAccessible::PlainSurfaceAccessible(QWidget* surface)
    : QAccessibleWidget(surface, QAccessible::Client)
{
}

void PlainSurfaceAccessible::markDecorative(QWidget& widget)
{
    widget.setProperty(kDecorative, true);
}

// Only direct children count, in child order. Top-level windows parented to the surface and
// widgets marked decorative are left out. The list is built anew on each call, so child() and
// indexOfChild() agree on the same positions.
QList<QWidget*> PlainSurfaceAccessible::shownChildren() const
{
    QList<QWidget*> shown;
    for (QObject* object : widget()->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (child && !child->isWindow() && !child->property(kDecorative).toBool())
            shown.append(child);
    }
    return shown;
}

int PlainSurfaceAccessible::childCount() const
{
    return int(shownChildren().size());
}

QAccessibleInterface* PlainSurfaceAccessible::child(int index) const
{
    const QList<QWidget*> shown = shownChildren();
    // An index out of range gives null.
    return index >= 0 && index < shown.size() ? QAccessible::queryAccessibleInterface(shown.at(index)) : nullptr;
}

int PlainSurfaceAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // A child that is not a widget, or that was left out of the list, gets −1.
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    return int(shownChildren().indexOf(static_cast<QWidget*>(child->object())));
}

QAccessibleInterface* PlainSurfaceAccessible::factory(const QString& className, QObject* object)
{
    // The class name must be exactly "QWidget" and the object name must be "client"; a subclass
    // reports its own class name and is not matched.
    if (className == QLatin1String("QWidget") && object && object->objectName() == QLatin1String("client") &&
        object->isWidgetType())
        return new PlainSurfaceAccessible(static_cast<QWidget*>(object));
    return nullptr;
}
