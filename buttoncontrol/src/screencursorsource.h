// SPDX-License-Identifier: MIT
#pragma once

#include "qvcmd/cursorsource.h"

namespace QVcmd {

// The real pointer: the cursor's screen position mapped to the widget.
class ScreenCursorSource final : public CursorSource {
public:
    QPoint clientPos(const QWidget& surface) const override;

    static const ScreenCursorSource& instance();
};

} // namespace QVcmd
