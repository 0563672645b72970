// SPDX-License-Identifier: MIT
#include "setlock.h"

#include "fileplatform.h"
#include "fonctions.h"

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace Fonctions {

namespace {

constexpr int kOpenAttempts = 20;
constexpr std::size_t kNoteLimit = 512;

int ProcessId()
{
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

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

} // namespace

SetLock::SetLock(const SetNames& names, const std::string& operation)
    : path_(names.LockPath())
{
    try {
        file_ = File::OpenLockFile(path_);
    } catch (const EngineError&) {
        // A folder where nothing can be created (read-only medium, no
        // rights): nobody writes a set there through us; a check goes on,
        // and a split or a join fails on its first file, naming it.
        return;
    }
    // A holder removes the file as it lets go: a lock taken on a file that
    // has just left its name guards nothing, so open the new one.
    for (int attempt = 1;; ++attempt) {
        if (!file_->TryLock()) {
            const std::string note = HolderNote(*file_);
            throw EngineError(ErrorKind::Busy,
                              "Le jeu " + Quoted(names.Part(1)) + " est déjà utilisé par une autre opération" +
                                  (note.empty() ? std::string() : " (" + Printable(note) + ")") +
                                  "\u00A0: attendez qu'elle se termine, puis recommencez.",
                              names.Part(1));
        }
        if (file_->IsAt(path_))
            break;
        if (attempt >= kOpenAttempts)
            throw EngineError(ErrorKind::Busy,
                              "Le verrou " + Quoted(path_) +
                                  " du jeu change sans cesse de fichier\u00A0: "
                                  "une autre opération le prend et le rend en boucle.",
                              path_);
        file_ = File::OpenLockFile(path_);
    }
    const std::string note = operation + ", processus " + std::to_string(ProcessId());
    try {
        file_->SetSize(0);
        file_->WriteAt(0, note.data(), note.size());
    } catch (const EngineError&) {
        // A lock file of another user's that we may lock but not write:
        // the refusals of others then say less.
    }
}

SetLock::~SetLock()
{
    if (!file_)
        return;
#ifndef _WIN32
    // Still ours (locked): nobody else can be relying on this name.
    RemoveQuietly(path_);
#endif
}

} // namespace Fonctions
