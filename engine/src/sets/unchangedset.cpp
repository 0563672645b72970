// SPDX-License-Identifier: MIT
#include "sets/unchangedset.h"

#include "platform/fileerror.h"
#include "platform/folder.h"
#include <fonctions/errors.h>
#include <fonctions/errors.h>

namespace Fonctions {

namespace {

// Throws DamagedSet naming the stage (during) and the change; since it never returns, the checks
// below stop at the first change found.
[[noreturn]] void Changed(const std::string& during, const std::string& what, const std::string& path)
{
    Refuse(ErrorKind::DamagedSet,
           "Sans verrou, le jeu a changé pendant " + during + " (" + what +
               ")\u00A0: ce qui a été lu ne vaut plus rien. Recommencez une fois qu'il ne change plus.",
           path);
}

} // namespace

void ConfirmUnchanged(const Folder& folder, const HiddenNames& hidden, const std::vector<OpenedPart>& parts,
                      const std::string& during)
{
    for (const auto& part : parts) {
        // The folder's current entry for the part, found by what SplitPath gives for its path,
        // compared against what was read.
        const Folder::Entry there = folder.Look(SplitPath(part.path, true));
        // A part that was not opened was absent at read time; if its name exists now, the set
        // gained a part after the read.
        if (!part.file) {
            if (there.exists)
                Changed(during, Quoted(part.path) + " est apparu", part.path);
            continue;
        }
        // Device and number catch another file put under the name; size and modified time catch a
        // write in place. Any difference, or a name that is no longer a regular file, refuses.
        const File::Identity read = part.file->Identify();
        if (!there.regular || there.id.device != read.device || there.id.number != read.number ||
            there.id.size != read.size || there.id.modified != read.modified)
            Changed(during, Quoted(part.path) + " n'est plus le fichier lu", part.path);
    }
    // Checked after the parts, so a changed part is reported first. Any name the hidden-name
    // parser calls a journal means a commit of the set is under way or was left unfinished.
    for (const auto& name : folder.Names())
        if (hidden.Parse(name).kind == HiddenNames::Kind::Journal)
            Changed(during, "une autre opération le remplace", folder.PathOf(name));
}

} // namespace Fonctions
