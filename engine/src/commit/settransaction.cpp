// SPDX-License-Identifier: MIT
#include "commit/settransaction.h"

#include "platform/fileerror.h"
#include "platform/fileplatform.h"
#include "platform/folder.h"
#include <fonctions/errors.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace Fonctions {

namespace {

// "du jeu « film.001 »" for "le jeu « film.001 »".
std::string Of(const std::string& what)
{
    return what.rfind("le ", 0) == 0 ? "du " + what.substr(3) : "de " + what;
}

std::string NameOf(const std::string& path)
{
    return SplitPath(path, true);
}

} // namespace

SetTransaction::SetTransaction(Folder& folder, HiddenNames hidden, std::string what, StepObserver commitStep)
    : folder_(folder),
      hidden_(std::move(hidden)),
      what_(std::move(what)),
      commitStep_(std::move(commitStep))
{
}

SetTransaction::~SetTransaction()
{
    // A journal left for the next run tells it what was renamed by which
    // temporaries being gone: they stay for it.
    if (committed_ || journalLeft_)
        return;
    for (const auto& e : entries_)
        if (!e.temporary.empty())
            folder_.RemoveQuietly(e.temporary);
}

void SetTransaction::Step(const std::string& name) const
{
    if (commitStep_)
        commitStep_(name);
}

void SetTransaction::Retire(std::string path)
{
    retire_.push_back(NameOf(path));
}

File SetTransaction::Create(const std::string& target)
{
    const std::string name = NameOf(target);
    const bool older = folder_.Look(name).exists;
    for (int attempt = 0;; ++attempt) {
        const std::string temporary = hidden_.Temporary(name, RandomTag());
        try {
            File file = folder_.CreateNew(temporary, target);
            const std::lock_guard lock(mutex_);
            entries_.push_back({ temporary, name, target, older });
            return file;
        } catch (const EngineError&) {
            // A name another run took a moment ago, rarely: try another.
            if (attempt >= kTemporaryAttempts || !folder_.Look(temporary).exists)
                throw;
        }
    }
}

void SetTransaction::Written(File& file, std::uint32_t mode)
{
    const std::lock_guard lock(mutex_);
    for (auto& e : entries_) {
        if (folder_.PathOf(e.temporary) != file.path())
            continue;
        file.SetMode(mode);
        file.StartWriteBack(0, 0);
        file.Close();
        e.written = true;
        return;
    }
}

void SetTransaction::MakeDurable(const std::function<void()>& between)
{
    // The write-back of every file started as it was written
    // (File::StartWriteBack): what is left is to wait for it and for the
    // new files' metadata. One flush of the whole file system measured
    // faster than one per file, which costs a journal commit each; where
    // the system has no such call, file by file.
    const bool pending =
        std::any_of(entries_.begin(), entries_.end(), [](const Entry& e) { return e.written && !e.durable; });
    if (pending && folder_.FlushFileSystem()) {
        for (auto& e : entries_)
            e.durable = e.durable || e.written;
        return;
    }
    for (auto& e : entries_) {
        if (e.written && !e.durable) {
            folder_.FlushFile(e.temporary, e.label);
            e.durable = true;
            if (between)
                between();
        }
    }
}

// The older files in the order they go aside (the retired first), each
// once, then every new file.
CommitJournal SetTransaction::Plan(const std::string& tag) const
{
    CommitJournal journal;
    journal.key = entries_.empty() ? std::string() : entries_.front().target;
    // Each file as it is now: the older one before it goes aside, the new
    // one written whole.
    const auto entry = [&](const std::string& name, const std::string& temporary) {
        const Folder::Entry e = folder_.Look(name);
        const bool older = e.exists && !e.directory;
        return CommitJournal::Entry{ name, older ? hidden_.Kept(name, tag) : std::string(), temporary,
                                     older ? e.id : File::Identity{},
                                     temporary.empty() ? File::Identity{} : folder_.Look(temporary).id };
    };
    for (const auto& name : retire_) {
        const auto e =
            std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.target == name; });
        journal.entries.push_back(entry(name, e != entries_.end() ? e->temporary : std::string()));
    }
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        if (std::find(retire_.begin(), retire_.end(), e->target) == retire_.end())
            journal.entries.push_back(entry(e->target, e->temporary));
    }
    return journal;
}

void SetTransaction::Move(const CommitJournal& journal, Moves& done)
{
    for (const auto& e : journal.entries) {
        if (e.kept.empty())
            continue;
        Step("aside");
        folder_.RenameReplace(e.target, e.kept, folder_.PathOf(e.target));
        done.aside.emplace_back(e.target, e.kept);
    }
    folder_.Flush();
    const Entry* key = nullptr;
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        if (e->target == journal.key) {
            key = &*e;
            continue;
        }
        Step("place");
        Place(*e);
        done.placed.push_back(e->target);
    }
    if (!key)
        return;
    folder_.Flush();
    Step("key");
    Place(*key);
    done.placed.push_back(key->target);
}

void SetTransaction::Place(const Entry& e)
{
    // A name that was free when the file was begun is not taken from a
    // file another program has put there since.
    if (e.replaces)
        folder_.RenameReplace(e.temporary, e.target, e.label);
    else
        folder_.RenameNoReplace(e.temporary, e.target, e.label);
}

// True when every older file is back and the journal gone.
bool SetTransaction::Undo(const Moves& done, const std::string& journal) noexcept
{
    try {
        for (auto p = done.placed.rbegin(); p != done.placed.rend(); ++p)
            folder_.Remove(*p, folder_.PathOf(*p));
        for (auto a = done.aside.rbegin(); a != done.aside.rend(); ++a)
            folder_.RenameReplace(a->second, a->first, folder_.PathOf(a->first));
        folder_.Flush();
        folder_.Remove(journal, WorkFileLabel(what_));
        return true;
    } catch (const EngineError&) {
        // The journal stays: the next operation on the set finishes this.
        return false;
    }
}

std::string SetTransaction::Tidy(const CommitJournal& journal, const std::string& journalName) noexcept
{
    // What is left here (a failure, a crash) the next run clears.
    std::size_t left = 0;
    std::uint64_t bytes = 0;
    try {
        Step("tidy");
        for (const auto& e : journal.entries) {
            if (e.kept.empty())
                continue;
            const Folder::Entry kept = folder_.Look(e.kept);
            folder_.RemoveQuietly(e.kept);
            if (kept.exists && folder_.Look(e.kept).exists) {
                ++left;
                bytes += kept.size;
            }
        }
        folder_.RemoveQuietly(journalName);
        left += folder_.Look(journalName).exists ? 1 : 0;
    } catch (...) {
        return "Les nouveaux fichiers " + Of(what_) +
            " sont en place, mais les fichiers d'avant mis de côté n'ont pas pu être supprimés\u00A0: la prochaine "
            "opération sur ce jeu s'en chargera.";
    }
    if (left == 0)
        return {};
    return "Les nouveaux fichiers " + Of(what_) + " sont en place, mais " + std::to_string(left) +
        (left > 1 ? " fichiers de travail cachés" : " fichier de travail caché") + " (" + Megabytes(bytes) + ") n'" +
        (left > 1 ? "ont" : "a") + " pas pu être supprimé" + (left > 1 ? "s" : "") +
        " du dossier\u00A0: la prochaine opération sur ce jeu s'en "
        "chargera.";
}

// A folder that took a target's name since the plan would stop the
// renames half-way: better refuse while nothing has changed. So would a
// file that took a free name: it is another program's.
void SetTransaction::CheckTargets() const
{
    for (const auto& e : entries_) {
        const Folder::Entry there = folder_.Look(e.target);
        if (there.directory)
            throw EngineError(ErrorKind::InvalidArgument,
                              "Le fichier " + Quoted(e.label) + " ne peut être écrit : un dossier porte ce nom.",
                              e.label);
        if (!e.replaces && there.exists)
            throw EngineError(ErrorKind::AccessDenied,
                              "Le fichier " + Quoted(e.label) +
                                  " a été créé par un autre programme pendant l'opération : il a été gardé et "
                                  "rien n'a été modifié.",
                              e.label);
    }
    // Windows refuses to rename a file another program holds open: find
    // that out before the first older file goes.
    for (const auto& name : retire_)
        CheckReplaceable(folder_.PathOf(name));
    for (const auto& e : entries_)
        CheckReplaceable(e.label);
}

std::string SetTransaction::Commit()
{
    MakeDurable();
    CheckTargets();
    const std::string tag = RandomTag();
    const CommitJournal journal = Plan(tag);
    const std::string journalName = hidden_.Journal(tag);
    Moves done;
    try {
        Step("journal");
        SaveJournal(folder_, journalName, journal, WorkFileLabel(what_));
        folder_.Flush();
        Move(journal, done);
    } catch (const EngineError& e) {
        journalLeft_ = !Undo(done, journalName) && folder_.Look(journalName).exists;
        const bool touched = !done.aside.empty() || !done.placed.empty();
        throw EngineError(e.kind(),
                          std::string(e.what()) +
                              (journalLeft_  ? " Les fichiers d'avant seront remis en place par la prochaine "
                                               "opération sur ce jeu."
                                   : touched ? " Les fichiers d'avant sont remis en place, tels qu'ils étaient."
                                             : " Rien n'a été modifié."),
                          e.path());
    } catch (...) {
        journalLeft_ = !Undo(done, journalName) && folder_.Look(journalName).exists;
        throw;
    }
    committed_ = true;
    try {
        folder_.Flush();
    } catch (const EngineError&) {
        // The renames are done; a folder that cannot be flushed now keeps
        // them as the file system does.
    }
    return Tidy(journal, journalName);
}

} // namespace Fonctions
