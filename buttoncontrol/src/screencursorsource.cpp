// SPDX-License-Identifier: MIT
#include "screencursorsource.h"

#include <QCursor>
#include <QWidget>

namespace QVcmd {

QPoint ScreenCursorSource::clientPos(const QWidget& surface) const
{
    // The cursor's global position on the widget's screen, mapped to widget coordinates; it may
    // lie outside the widget.
    return surface.mapFromGlobal(QCursor::pos(surface.screen()));
}

const ScreenCursorSource& ScreenCursorSource::instance()
{
    static const ScreenCursorSource source;
    return source;
}

} // namespace QVcmd
