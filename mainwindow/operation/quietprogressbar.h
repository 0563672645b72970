// SPDX-License-Identifier: MIT
// A progress bar that moves on screen as often as it likes while screen
// readers hear of it only when its value is set: every setValue() is an
// accessibility event, and a reader that gets twenty a second falls
// behind. setShown() moves the bar for the eye alone.
#pragma once

#include <QProgressBar>

class QuietProgressBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

    // Drawn at least this far; the value readers know stays as it was.
    void setShown(int value);
    int shown() const { return shown_; }

protected:
    void initStyleOption(QStyleOptionProgressBar* option) const override;

private:
    int shown_ = 0;
};
