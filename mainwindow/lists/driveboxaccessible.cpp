// SPDX-License-Identifier: MIT
#include "lists/driveboxaccessible.h"

#include <QAbstractItemView>
#include <QComboBox>

#include <algorithm>

DriveBoxAccessible::DriveBoxAccessible(QComboBox* box)
    : QAccessibleWidget(box, QAccessible::ComboBox)
{
}

QComboBox* DriveBoxAccessible::box() const
{
    return static_cast<QComboBox*>(widget());
}

// Offering the text interface lets readers fetch the drive shown as text; every other type goes to
// the widget's own interfaces.
void* DriveBoxAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString DriveBoxAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return box()->currentText();
    return QAccessibleWidget::text(t);
}

QAccessible::State DriveBoxAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    // expanded follows whether the popup list is visible, so readers hear whether the box is open.
    state.expanded = box()->view() && box()->view()->isVisible();
    state.readOnly = true;
    return state;
}

QStringList DriveBoxAccessible::actionNames() const
{
    return QAccessibleWidget::actionNames() << showMenuAction();
}

void DriveBoxAccessible::doAction(const QString& actionName)
{
    // Both the press action and the show-menu action open the popup, as a click on the box does.
    if (actionName == showMenuAction() || actionName == pressAction())
        box()->showPopup();
    else
        QAccessibleWidget::doAction(actionName);
}

QString DriveBoxAccessible::text(int startOffset, int endOffset) const
{
    const QString all = box()->currentText();
    // A negative or too large end means the end of the text, e.g. (0, -1) on "C:" gives "C:"; the
    // start is then clamped to 0..end.
    if (endOffset < 0 || endOffset > all.size())
        endOffset = int(all.size());
    startOffset = std::clamp(startOffset, 0, endOffset);
    return all.mid(startOffset, endOffset - startOffset);
}

int DriveBoxAccessible::characterCount() const
{
    return int(box()->currentText().size());
}

// The text is read-only, with no selection and no caret, so every selection is empty at offset 0.
void DriveBoxAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QRect DriveBoxAccessible::characterRect(int) const
{
    return {};
}

int DriveBoxAccessible::offsetAtPoint(const QPoint&) const
{
    return -1;
}

QString DriveBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

QAccessibleInterface* DriveBoxAccessible::factory(const QString& className, QObject* object)
{
    // Matched by class name, so only DriveListBox widgets get this interface; returning null
    // leaves any other class to the factories Qt tries next.
    if (className == QLatin1String("DriveListBox") && object && object->isWidgetType())
        return new DriveBoxAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}
