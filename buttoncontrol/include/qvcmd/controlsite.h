// SPDX-License-Identifier: MIT
#pragma once

#include <QFont>
#include <QString>

#include "qvcmd/qvcmd_export.h"

namespace QVcmd {

// What a control asks of the host that holds it: the host's name for the
// instance, the host's font, and a place to report property changes (which
// marks the host's design as modified).
class QVCMD_EXPORT ControlSite {
public:
    virtual ~ControlSite();

    virtual QString displayName() const = 0; // e.g. "Joindre"
    virtual QFont ambientFont() const = 0;
    // Called with "Enabled", "State", "Caption" or "Font"; does nothing by default.
    virtual void propertyChanged(const QString& name);
};

} // namespace QVcmd
