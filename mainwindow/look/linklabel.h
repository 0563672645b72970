// SPDX-License-Identifier: MIT
// A label that reacts to a click, for the window's web link. It is a key
// stop as well: Enter or Space follows it, and it is framed while it has
// the focus; screen readers find a link they can press.
#pragma once

#include <QLabel>

class LinkLabel : public QLabel {
    Q_OBJECT
public:
    explicit LinkLabel(QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};
