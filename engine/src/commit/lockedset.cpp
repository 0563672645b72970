// SPDX-License-Identifier: MIT
#include "commit/lockedset.h"

#include "format/hiddennames.h"

namespace Fonctions {

LockedSet::LockedSet(Folder& folder, const HiddenNames& hidden, const std::string& what, const std::string& operation,
                     Leftover leftover, EngineHost& host, const RecoveryStep& step)
    : lock_(folder, hidden, what, operation),
      left_(RecoverSet(hidden, what, folder, leftover == Leftover::Remove, step))
{
    TellRecovery(left_, host);
}

} // namespace Fonctions
