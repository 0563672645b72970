// SPDX-License-Identifier: MIT
// The window's client area as a screen reader sees it: its controls, but
// not the frame lines and the picture, which only decorate (widgets with
// the property "decorative" set).
#pragma once

#include <QAccessibleWidget>

class PlainSurfaceAccessible : public QAccessibleWidget {
public:
    explicit PlainSurfaceAccessible(QWidget* surface);

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    // For QAccessible::installFactory(): the widget named "client".
    static QAccessibleInterface* factory(const QString& className, QObject* object);
    static void markDecorative(QWidget& widget);

private:
    QList<QWidget*> shownChildren() const;
};
