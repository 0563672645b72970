// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>

#include "qvcmd/qvcmd_export.h"

class QWidget;

namespace QVcmd {

// Where the mouse pointer is, in whole pixels relative to a widget's top-left
// corner. The button polls it to find out that the pointer has left; tests
// replace it to place the pointer without moving the real one.
class QVCMD_EXPORT CursorSource {
public:
    virtual ~CursorSource();
    virtual QPoint clientPos(const QWidget& surface) const = 0;
};

} // namespace QVcmd
