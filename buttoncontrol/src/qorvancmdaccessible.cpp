// SPDX-License-Identifier: MIT
#include "qorvancmdaccessible.h"

#include "qorvancmdprivate.h"
#include "qvcmd/qorvancmd.h"

#include <QMetaObject>
#include <QPointer>

namespace QVcmd {

namespace {

// Factory given to Qt's accessibility. It answers only when the class name is exactly Qorvancmd's
// and the object casts to Qorvancmd; otherwise it returns null, so Qt builds the interface some
// other way.
QAccessibleInterface* createFor(const QString& className, QObject* object)
{
    // The name must match exactly, so a subclass with its own class name is not served here even
    // though qobject_cast would accept it.
    if (className != QLatin1String(Qorvancmd::staticMetaObject.className()))
        return nullptr;
    auto* button = qobject_cast<Qorvancmd*>(object);
    return button ? new QorvancmdAccessible(button) : nullptr;
}

} // namespace

QorvancmdAccessible::QorvancmdAccessible(Qorvancmd* button)
    : QAccessibleWidget(button, QAccessible::Button)
{
}

void QorvancmdAccessible::installFactory()
{
    // The function-local static runs the lambda only on the first call, so later calls never
    // install the factory a second time.
    static const bool installed = [] {
        QAccessible::installFactory(&createFor);
        return true;
    }();
    (void)installed;
}

Qorvancmd* QorvancmdAccessible::button() const
{
    // The constructor passed the Qorvancmd as the widget, so this downcast matches what was
    // stored.
    return static_cast<Qorvancmd*>(widget());
}

QString QorvancmdAccessible::text(QAccessible::Text t) const
{
    // A name the host gave wins over the caption, as for Qt's own buttons.
    if (t == QAccessible::Name && button()->accessibleName().isEmpty())
        return button()->Caption();
    // Every other text, and a Name the host has set, comes from the base class.
    return QAccessibleWidget::text(t);
}

int QorvancmdAccessible::childCount() const
{
    // Zero children, in step with child() returning null and indexOfChild() returning -1 for any
    // argument.
    return 0;
}

QAccessibleInterface* QorvancmdAccessible::child(int) const
{
    return nullptr;
}

int QorvancmdAccessible::indexOfChild(const QAccessibleInterface*) const
{
    return -1;
}

QStringList QorvancmdAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // Press is listed only while the button is enabled, and it is placed ahead of the base class's
    // actions.
    if (button()->isEnabled())
        names.prepend(pressAction());
    return names;
}

void QorvancmdAccessible::doAction(const QString& actionName)
{
    if (actionName != pressAction()) {
        // Any action other than press is handled by the base class unchanged.
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // The reader's call returns first: the host's Click may run a long
    // job inside it, as a click of the mouse does.
    const QPointer<Qorvancmd> target = button();
    // The QPointer goes null if the button is deleted before the queued call runs, so the lambda
    // then does nothing. Using target as the context also makes Qt drop the call once the object
    // is gone.
    QMetaObject::invokeMethod(
        target,
        [target] {
            if (target)
                target->d->clickWithoutMouse();
        },
        Qt::QueuedConnection);
}

QStringList QorvancmdAccessible::keyBindingsForAction(const QString& actionName) const
{
    // Space is the key reported for press; the bindings of other actions come from the base class.
    if (actionName == pressAction())
        return { QStringLiteral("Space") };
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

} // namespace QVcmd
