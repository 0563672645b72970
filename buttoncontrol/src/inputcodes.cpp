// SPDX-License-Identifier: MIT
#include "inputcodes.h"

#include <QKeyEvent>

#include <array>

namespace QVcmd {

// Each held button sets its own bit, so left and middle together give 1 | 4 = 5; other buttons add
// nothing.
qint16 InputCodes::buttons(Qt::MouseButtons buttons)
{
    qint16 result = 0;
    if (buttons & Qt::LeftButton)
        result |= 1;
    if (buttons & Qt::RightButton)
        result |= 2;
    if (buttons & Qt::MiddleButton)
        result |= 4;
    return result;
}

// Ctrl with Alt gives 2 | 4 = 6; Meta and the keypad modifier add nothing here.
qint16 InputCodes::shift(Qt::KeyboardModifiers modifiers)
{
    qint16 result = 0;
    if (modifiers & Qt::ShiftModifier)
        result |= 1;
    if (modifiers & Qt::ControlModifier)
        result |= 2;
    if (modifiers & Qt::AltModifier)
        result |= 4;
    return result;
}

// Letters ignore Shift: 'a' and Shift+'a' both give 65, since Qt reports the same Key_A for both.
qint16 InputCodes::keyCode(const QKeyEvent& event)
{
    const int key = event.key();
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return qint16('A' + (key - Qt::Key_A));
    // The top row gives '0' plus the digit, the keypad 0x60 plus it: keypad 7 gives 0x67, top-row
    // 7 gives 0x37.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return qint16((keypad ? 0x60 : '0') + (key - Qt::Key_0));
    // Relies on Key_F1..Key_F24 being consecutive in Qt: F5 gives 0x70 + 4 = 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return qint16(0x70 + (key - Qt::Key_F1));
    // Tab and Backtab share a code, as do Return and Enter; any key not listed gives 0.
    switch (key) {
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Clear: return 0x0C;
    case Qt::Key_Return:
    case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Print: return 0x2C;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Meta: return 0x5B;
    case Qt::Key_Menu: return 0x5D;
    // For these operator keys the keypad modifier picks between two codes; without it, asterisk
    // and slash give 0.
    case Qt::Key_Asterisk: return keypad ? 0x6A : 0;
    case Qt::Key_Plus: return keypad ? 0x6B : 0xBB;
    case Qt::Key_Minus: return keypad ? 0x6D : 0xBD;
    case Qt::Key_Period: return keypad ? 0x6E : 0xBE;
    case Qt::Key_Slash: return keypad ? 0x6F : 0;
    case Qt::Key_Comma: return 0xBC;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    default: return 0;
    }
}

// Only the first UTF-16 unit of the typed text is used.
qint16 InputCodes::keyAscii(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return 0;
    const char16_t c = text.at(0).unicode();
    // Windows-1252 differs from Latin-1 only in 0x80..0x9F.
    static constexpr std::array<char16_t, 32> k1252High = { 0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020,
                                                            0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,
                                                            0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D,
                                                            0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A,
                                                            0x0153, 0,      0x017E, 0x0178 };
    // Below 0x80 and in 0xA0..0xFF the character is its own code: 'é' (U+00E9) gives 233.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return qint16(c);
    // A hit at index i gives 0x80 + i; zero entries are skipped.
    for (std::size_t i = 0; i < k1252High.size(); ++i) {
        if (k1252High[i] != 0 && k1252High[i] == c)
            return qint16(0x80 + i);
    }
    // Anything not matched above, including 0x80..0x9F themselves and characters past U+00FF
    // missing from the table, gives 63.
    return '?';
}

} // namespace QVcmd
