// SPDX-License-Identifier: MIT
#include "qvcmd/cursorsource.h"

namespace QVcmd {

CursorSource::~CursorSource() = default;

} // namespace QVcmd
