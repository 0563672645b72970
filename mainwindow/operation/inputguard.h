// SPDX-License-Identifier: MIT
// Keeps the user's hands off one window while an operation runs inside it:
// its mouse, keyboard, wheel, shortcut and drop events go nowhere, so
// nothing the window offers can start while the engine lets events through.
// Closing the window is let through for the window to answer. Qt's own
// modality would do the rest too, but it refuses the close box as well.
#pragma once

#include <QObject>

class QWidget;

class InputGuard : public QObject {
    Q_OBJECT
public:
    // Guards window from now until destroyed.
    explicit InputGuard(QWidget& window);
    ~InputGuard() override;

signals:
    void escapePressed();
    // A press or key the window did not get.
    void inputRefused();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool belongsToWindow(QObject* object) const;

    QWidget& window_;
};
