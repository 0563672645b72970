// SPDX-License-Identifier: MIT
#include "commit/lockedset.h"

#include "format/hiddennames.h"
#include "platform/fileerror.h"
#include "platform/folder.h"
#include <fonctions/errors.h>
#include <fonctions/enginehost.h>

namespace Fonctions {

namespace {

// Unlocked, nothing can be settled: a commit that waits for it stops
// the reader, which would read a set half replaced.
Leftovers LookUnlocked(Folder& folder, const HiddenNames& hidden, const std::string& what, const std::string& why)
{
    // Without the lock, any journal at all is refused rather than settled, since finishing a
    // commit here could race the writer that holds the set.
    for (const auto& name : folder.Names())
        if (hidden.Parse(name).kind == HiddenNames::Kind::Journal)
            Refuse(ErrorKind::AccessDenied,
                   "Une opération interrompue sur " + what + " n'a pas été achevée, et elle ne peut l'être ici (" +
                       why + ")\u00A0: le jeu est peut-être incomplet. Rien n'a été lu ni modifié.",
                   folder.PathOf(name));
    // With remove false and no step observer, an unlocked reader only lists what dead runs left
    // and deletes nothing.
    return RecoverSet(hidden, what, folder, false);
}

} // namespace

// lock_ is declared before left_, so the lock is taken before RecoverSet or LookUnlocked looks at
// any file; reordering those members would let recovery run unlocked.
LockedSet::LockedSet(Folder& folder, const HiddenNames& hidden, const std::string& what, const std::string& operation,
                     Leftover leftover, EngineHost& host, const RecoveryStep& step, SetLock::Access access)
    : lock_(folder, hidden, what, operation, access),
      left_(lock_.held() ? RecoverSet(hidden, what, folder, leftover == Leftover::Remove, step)
                         : LookUnlocked(folder, hidden, what, lock_.why()))
{
    // Runs only after both the lock and the recovery succeeded; if either throws, the host hears
    // nothing.
    TellRecovery(left_, host);
}

std::unique_ptr<LockedSet> LockRebuilt(Folder& folder, const HiddenNames& set, const std::string& outputPath,
                                       const std::string& operation, LockedSet::Leftover leftover, EngineHost& host,
                                       const RecoveryStep& step, SetLock::Access access)
{
    // The stem comes from outputPath's file name alone, measured against the folder's own name
    // limit.
    const HiddenNames rebuilt(HiddenNames::OwnerOf(SplitPath(outputPath, true)), folder.NameLimit());
    // A second LockedSet on the same stem would try the set's own lock file again, so the caller's
    // lock is left to cover it.
    if (rebuilt.stem() == set.stem())
        return nullptr;
    return std::make_unique<LockedSet>(folder, rebuilt, "le fichier " + Quoted(outputPath), operation, leftover, host,
                                       step, access);
}

} // namespace Fonctions
