// SPDX-License-Identifier: MIT
#include "look/linklabelaccessible.h"

#include "look/linklabel.h"

LinkLabelAccessible::LinkLabelAccessible(LinkLabel* label)
    : QAccessibleWidget(label, QAccessible::Link)
{
}

// The name falls back to the visible text when no accessible name is set; every other kind of text
// passes through unchanged.
QString LinkLabelAccessible::text(QAccessible::Text t) const
{
    const QString own = QAccessibleWidget::text(t);
    if (t == QAccessible::Name && own.isEmpty())
        return static_cast<const LinkLabel*>(widget())->text();
    return own;
}

QStringList LinkLabelAccessible::actionNames() const
{
    // "press" is added to whatever the base class already offers.
    return QAccessibleWidget::actionNames() << pressAction();
}

void LinkLabelAccessible::doAction(const QString& actionName)
{
    // A press from a screen reader emits the same clicked() as the mouse and the keys, so one
    // handler serves all three.
    if (actionName == pressAction())
        emit static_cast<LinkLabel*>(widget())->clicked();
    else
        QAccessibleWidget::doAction(actionName);
}

// Only an object whose class name is exactly "LinkLabel" is handled; for any other object null
// leaves the choice to the other factories.
QAccessibleInterface* LinkLabelAccessible::factory(const QString& className, QObject* object)
{
    if (className == QLatin1String("LinkLabel") && object && object->isWidgetType())
        return new LinkLabelAccessible(static_cast<LinkLabel*>(object));
    return nullptr;
}
