// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>

namespace QVcmd {

// The button's caption. It paints its text in its own window-text colour
// whether enabled or not, so a disabled button shows exactly the grey it
// was given instead of the style's etched or dithered disabled text.
class CaptionLabel final : public QLabel {
    Q_OBJECT

public:
    explicit CaptionLabel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace QVcmd
