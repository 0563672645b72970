// SPDX-License-Identifier: MIT
// The first step of every operation that changes or reads a set: its lock
// taken, then what a killed run left under it settled (an unfinished
// commit finished or undone, its temporaries found) and told to the host.
// Nothing is looked at before the lock is held.
#pragma once

#include <fonctions/enginehost.h>
#include "commit/commitjournal.h"
#include "commit/setlock.h"

#include <memory>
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
    // did. Throws as they do. A run that only reads the set (access Read)
    // goes on unlocked where no lock can be made, with nothing to settle
    // and nothing removed; it is refused when a commit waits there to be
    // settled.
    LockedSet(Folder& folder, const HiddenNames& hidden, const std::string& what, const std::string& operation,
              Leftover leftover, EngineHost& host, const RecoveryStep& step = {},
              SetLock::Access access = SetLock::Access::Write);

    // Whether the lock is held; when not, the reader confirms afterwards
    // that the set did not change (ConfirmUnchanged).
    bool held() const noexcept { return lock_.held(); }

    // What the recovery found and did.
    const Leftovers& left() const noexcept { return left_; }

private:
    SetLock lock_;
    Leftovers left_;
};

// The lock and recovery of the file a set rebuilds (outputPath, in
// folder), when that name has a stem of its own: what a killed join left
// of it is the set's business too (a check counts it, a split clears it).
// Null when the name is the set's own stem.
std::unique_ptr<LockedSet> LockRebuilt(Folder& folder, const HiddenNames& set, const std::string& outputPath,
                                       const std::string& operation, LockedSet::Leftover leftover, EngineHost& host,
                                       const RecoveryStep& step, SetLock::Access access);

} // namespace Fonctions
