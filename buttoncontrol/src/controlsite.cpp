// SPDX-License-Identifier: MIT
#include "qvcmd/controlsite.h"

namespace QVcmd {

ControlSite::~ControlSite() = default;

void ControlSite::propertyChanged(const QString&)
{
}

} // namespace QVcmd
