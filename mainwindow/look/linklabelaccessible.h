// SPDX-License-Identifier: MIT
// What a screen reader finds in the window's web link: a link named by its
// text that it can follow with its "press" action, like a click.
#pragma once

#include <QAccessibleWidget>

class LinkLabel;

class LinkLabelAccessible : public QAccessibleWidget {
public:
    explicit LinkLabelAccessible(LinkLabel* label);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

    // For QAccessible::installFactory().
    static QAccessibleInterface* factory(const QString& className, QObject* object);
};
