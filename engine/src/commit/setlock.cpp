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

SetLock::SetLock(Folder& folder, const HiddenNames& hidden, const std::string& what, const std::string& operation)
    : folder_(&folder)
{
    Take(hidden, what, operation);
}

SetLock::SetLock(const SetNames& names, const std::string& operation)
    : ownFolder_(std::make_unique<Folder>(names.directory())),
      folder_(ownFolder_.get())
{
    Take(HiddenNames(names.base(), folder_->NameLimit()), SetLabel(names), operation);
}

void SetLock::Take(const HiddenNames& hidden, const std::string& what, const std::string& operation)
{
    name_ = hidden.Lock();
    const std::string path = folder_->PathOf(name_);
    // A holder removes the file as it lets go: a lock taken on a file that
    // has just left its name guards nothing, so open the new one.
    for (int attempt = 1;; ++attempt) {
        bool created = false;
        try {
            file_ = folder_->OpenLock(name_, created);
        } catch (const EngineError& e) {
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
                const std::string note = operation + ", processus " + std::to_string(ProcessId());
                file_->WriteAt(0, note.data(), note.size());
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
