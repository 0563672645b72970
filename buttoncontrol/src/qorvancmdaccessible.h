// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleWidget>

namespace QVcmd {

class Qorvancmd;

// What screen readers learn of a button through Qt's accessibility: a push
// button named by its caption, enabled or not, that can be pressed. The
// caption label is part of the face, not a child of its own.
class QorvancmdAccessible : public QAccessibleWidget {
public:
    explicit QorvancmdAccessible(Qorvancmd* button);

    // Makes Qt ask this class for every Qorvancmd; once per process.
    static void installFactory();

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    Qorvancmd* button() const;
};

} // namespace QVcmd
