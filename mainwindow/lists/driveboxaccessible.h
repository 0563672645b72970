// SPDX-License-Identifier: MIT
// The drive box as a screen reader sees it: a combo box labelled
// "Lecteurs" whose value, the drive shown, is its text. Qt 6.4 gives
// AT-SPI readers no selected entry to read a combo box's value from, so a
// reader entering the box heard only "Lecteurs, liste déroulante". (A
// change of drive is told by the box's list, whose highlighted entry
// follows the drive shown.)
#pragma once

#include <QAccessibleWidget>

class QComboBox;

class DriveBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DriveBoxAccessible(QComboBox* box);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    // The drive shown, read-only.
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override { }
    void removeSelection(int) override { }
    void setSelection(int, int, int) override { }
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override { }
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int, int) override { }
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // For QAccessible::installFactory(): the class DriveListBox.
    static QAccessibleInterface* factory(const QString& className, QObject* object);

private:
    QComboBox* box() const;
};
