// SPDX-License-Identifier: MIT
#include "commit/setlock.h"

#include "platform/fileerror.h"
#include "platform/fileplatform.h"
#include "platform/folder.h"
#include <fonctions/errors.h>

namespace Fonctions {

namespace {

constexpr int kOpenAttempts = 20;
constexpr std::size_t kNoteLimit = 512;

// What the holder wrote, for the refusal; empty when it cannot be read.
std::string HolderNote(File& file)
{
    try {
        std::string note(kNoteLimit, '\0');
        note.resize(file.ReadAt(0, note.data(), note.size()));
        return note;
    } catch (const EngineError&) {
        return {};
    }
}

[[noreturn]] void CannotLock(const std::string& what, const std::string& lockPath, const std::string& why)
{
    Refuse(ErrorKind::AccessDenied,
           "Impossible de verrouiller " + what + "\u00A0: son fichier de verrou " + Quoted(lockPath) + " " + why +
               ". Rien n'a été modifié. Retirez ce fichier s'il ne vous sert pas, puis recommencez.",
           lockPath);
}

} // namespace

std::string SetLabel(const SetNames& names)
{
    return "le jeu " + Quoted(names.Part(1));
}

SetLock::SetLock(Folder& folder, const HiddenNames& hidden, const std::string& what, const std::string& operation,
                 Access access)
    : folder_(&folder)
{
    Take(hidden, what, operation, access);
}

SetLock::SetLock(const SetNames& names, const std::string& operation)
    : ownFolder_(std::make_unique<Folder>(names.directory())),
      folder_(ownFolder_.get())
{
    Take(HiddenNames(names.base(), folder_->NameLimit()), SetLabel(names), operation, Access::Write);
}

// No lock file can be made because the folder cannot be written: a
// reader goes on without it (true), a writer is refused naming the cause.
bool SetLock::GoWithout(const EngineError& error, Access access, const std::string& what)
{
    if (folder_->Look(name_).exists || (error.kind() != ErrorKind::AccessDenied && error.kind() != ErrorKind::DiskFull))
        return false;
    why_ = folder_->ReadOnly()                ? "support en lecture seule"
        : error.kind() == ErrorKind::DiskFull ? "disque plein"
                                              : "droit d'écriture";
    if (access == Access::Read)
        return true;
    const std::string where = folder_->path().empty() ? std::string(".") : folder_->path();
    throw FolderNotWritable(error.kind(),
                            "Impossible de verrouiller " + what + "\u00A0: le dossier " + Quoted(where) +
                                " ne peut être écrit (" + why_ + "). Rien n'a été modifié.",
                            where, why_);
}

void SetLock::Take(const HiddenNames& hidden, const std::string& what, const std::string& operation, Access access)
{
    name_ = hidden.Lock();
    const std::string path = folder_->PathOf(name_);
    // Where nobody can write, nobody can change the set: no lock needed.
    if (access == Access::Read && folder_->ReadOnly()) {
        why_ = "support en lecture seule";
        return;
    }
    // A holder removes the file as it lets go: a lock taken on a file that
    // has just left its name guards nothing, so open the new one.
    for (int attempt = 1;; ++attempt) {
        bool created = false;
        try {
            file_ = folder_->OpenLock(name_, created);
        } catch (const EngineError& e) {
            if (GoWithout(e, access, what))
                return;
            const Folder::Entry there = folder_->Look(name_);
            CannotLock(what, path,
                       there.link ? std::string("est un lien") : "ne peut être ouvert (" + std::string(e.what()) + ")");
        }
        const Folder::Entry there = folder_->Look(name_);
        if (!created && (there.directory || !there.regular))
            CannotLock(what, path, there.directory ? "est un dossier" : "n'est pas un fichier ordinaire");
        if (!created && there.links != 1)
            CannotLock(what, path, "a d'autres noms (liens physiques)");
        if (!file_->TryLock()) {
            const std::string note = HolderNote(*file_);
            throw EngineError(ErrorKind::Busy,
                              "L" + what.substr(1) + " est déjà utilisé par une autre opération" +
                                  (note.empty() ? std::string() : " (" + Printable(note) + ")") +
                                  "\u00A0: attendez qu'elle se termine, puis recommencez.",
                              path);
        }
        if (folder_->IsAt(*file_, name_)) {
            removable_ = created || there.MadeByUs();
            if (created) {
                // A note for whoever is refused; a full disk may keep it out.
                const std::string note = operation + ", processus " + std::to_string(ProcessId());
                try {
                    file_->WriteAt(0, note.data(), note.size());
                } catch (const EngineError&) {
                }
            }
            return;
        }
        if (attempt >= kOpenAttempts)
            throw EngineError(ErrorKind::Busy,
                              "Le verrou " + Quoted(path) +
                                  " change sans cesse de fichier\u00A0: une autre opération le prend et le rend en "
                                  "boucle.",
                              path);
    }
}

SetLock::~SetLock()
{
    // Still ours (locked): nobody else can be relying on this name. A lock
    // file of another user's stays as it was.
    if (file_ && removable_ && LockFilesGoWithTheirHolder())
        folder_->RemoveQuietly(name_);
}

} // namespace Fonctions
