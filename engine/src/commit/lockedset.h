// SPDX-License-Identifier: MIT
// The first step of every operation that changes or reads a set: its lock
// taken, then what a killed run left under it settled (an unfinished
// commit finished or undone, its temporaries found) and told to the host.
// Nothing is looked at before the lock is held.
#pragma once

#include <fonctions/fonctions.h>
#include "commit/commitjournal.h"
#include "commit/setlock.h"

#include <string>

namespace Fonctions {

class Folder;

class LockedSet {
public:
    // What to do with the temporaries and kept-aside files of dead runs:
    // an operation that writes removes them, a check only lists them.
    enum class Leftover { Remove, List };

    // Locks hidden's stem in folder for operation (SetLock), then recovers
    // it (RecoverSet, whose steps step hears) and tells the host what that
    // did. Throws as they do.
    LockedSet(Folder& folder, const HiddenNames& hidden, const std::string& what, const std::string& operation,
              Leftover leftover, EngineHost& host, const RecoveryStep& step = {});

    // What the recovery found and did.
    const Leftovers& left() const noexcept { return left_; }

private:
    SetLock lock_;
    Leftovers left_;
};

} // namespace Fonctions
