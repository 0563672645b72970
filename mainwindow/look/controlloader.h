// SPDX-License-Identifier: MIT
// Creates the controls that the stored design only holds as placeholders:
// a plain widget whose dynamic properties record the control's programmatic
// identifier ("progId"), its class and interface identifiers ("classId",
// "interfaceId", "eventsId") and its saved property set (each key prefixed
// with "bag:"). The recorded identifiers must be the control library's own.
#pragma once

#include <qvcmd/propertybag.h>

#include <QString>

class QWidget;

namespace QVcmd {
class ControlSite;
class Qorvancmd;
} // namespace QVcmd

class ControlLoader {
public:
    // The saved property set held by a placeholder; fonts are stored as
    // QFont::toString() text and come back as QFont.
    static QVcmd::PropertyBag savedProperties(const QWidget& placeholder);
    // Empty when the recorded identifiers are the library's, else a message.
    static QString checkIdentity(const QWidget& placeholder);
    // Replaces the placeholder by a new control at its place and with its
    // name, restored from the saved set. Throws std::runtime_error with a
    // French message when the identifiers differ or the class is unknown.
    static QVcmd::Qorvancmd* load(QWidget* placeholder, QVcmd::ControlSite* site);
    // An extent in hundredths of a millimetre, in pixels at 96 dpi.
    static int himetricToPixels(int himetric);
};
