// SPDX-License-Identifier: MIT
#include "operation/quietprogressbar.h"

#include <QStyleOptionProgressBar>

#include <algorithm>

void QuietProgressBar::setShown(int value)
{
    // An unchanged value asks for no repaint.
    if (value == shown_)
        return;
    shown_ = value;
    update();
}

void QuietProgressBar::initStyleOption(QStyleOptionProgressBar* option) const
{
    QProgressBar::initStyleOption(option);
    // The larger of the two is drawn, kept within the bar's range.
    option->progress = std::clamp(std::max(shown_, value()), minimum(), maximum());
}
