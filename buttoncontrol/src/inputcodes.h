// SPDX-License-Identifier: MIT
#pragma once

#include <QtGlobal>
#include <qnamespace.h>

class QKeyEvent;

namespace QVcmd {

// Translation of Qt's input values into the codes the button's events carry.
class InputCodes {
public:
    // Button bits: 1 left, 2 right, 4 middle.
    static qint16 buttons(Qt::MouseButtons buttons);
    // Shift bits: 1 Shift, 2 Ctrl, 4 Alt.
    static qint16 shift(Qt::KeyboardModifiers modifiers);
    // Virtual-key code of the key (65 for A, 13 for Enter, 37 for Left...),
    // 0 when the key has none.
    static qint16 keyCode(const QKeyEvent& event);
    // Windows-1252 code of the character the key typed; 0 when it typed
    // none, 63 ('?') for a character outside that set.
    static qint16 keyAscii(const QKeyEvent& event);
};

} // namespace QVcmd
