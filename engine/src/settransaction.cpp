// SPDX-License-Identifier: MIT
#include "settransaction.h"

#include "fileplatform.h"
#include "fonctions.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Fonctions {

namespace {

namespace fs = std::filesystem;

SetTransaction::StepHook& Hook()
{
    static SetTransaction::StepHook hook;
    return hook;
}

void Step(const std::string& name)
{
    if (Hook())
        Hook()(name);
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(FsPath(path), ec));
}

std::string NameOf(const std::string& path)
{
    return SplitPath(path, true);
}

} // namespace

SetTransaction::SetTransaction(const SetNames& names)
    : names_(names),
      directory_(names.directory())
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
            RemoveQuietly(e.temporary);
}

void SetTransaction::SetStepHookForTests(StepHook hook)
{
    Hook() = std::move(hook);
}

void SetTransaction::Retire(std::string path)
{
    retire_.push_back(std::move(path));
}

File SetTransaction::Create(const std::string& target)
{
    const bool older = Exists(target);
    File file = File::CreateTemporary(directory_, target);
    const std::lock_guard lock(mutex_);
    entries_.push_back({ file.path(), target, older });
    return file;
}

void SetTransaction::Written(File& file, std::uint32_t mode)
{
    const std::lock_guard lock(mutex_);
    for (auto& e : entries_) {
        if (e.temporary != file.path())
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
    if (pending && FlushFileSystemOf(directory_)) {
        for (auto& e : entries_)
            e.durable = e.durable || e.written;
        return;
    }
    for (auto& e : entries_) {
        if (e.written && !e.durable) {
            FlushFile(e.temporary);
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
    journal.key = entries_.empty() ? std::string() : NameOf(entries_.front().target);
    const auto older = [&](const std::string& path) {
        return Exists(path) && !fs::is_directory(fs::symlink_status(FsPath(path))) ? KeptName(NameOf(path), tag)
                                                                                   : std::string();
    };
    for (const auto& path : retire_) {
        const bool replaced =
            std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target == path; });
        const auto e =
            std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) { return entry.target == path; });
        journal.entries.push_back({ NameOf(path), older(path), replaced ? NameOf(e->temporary) : std::string() });
    }
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        if (std::find(retire_.begin(), retire_.end(), e->target) == retire_.end())
            journal.entries.push_back({ NameOf(e->target), older(e->target), NameOf(e->temporary) });
    }
    return journal;
}

void SetTransaction::Move(const CommitJournal& journal, Moves& done)
{
    for (const auto& e : journal.entries) {
        if (e.kept.empty())
            continue;
        Step("aside");
        RenameReplace(directory_ + e.target, directory_ + e.kept);
        done.aside.emplace_back(e.target, e.kept);
    }
    FlushDirectory(directory_);
    const Entry* key = nullptr;
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        if (NameOf(e->target) == journal.key) {
            key = &*e;
            continue;
        }
        Step("place");
        Place(*e);
        done.placed.push_back(e->target);
    }
    if (!key)
        return;
    FlushDirectory(directory_);
    Step("key");
    Place(*key);
    done.placed.push_back(key->target);
}

void SetTransaction::Place(const Entry& e)
{
    // A name that was free when the file was begun is not taken from a
    // file another program has put there since.
    if (e.replaces)
        RenameReplace(e.temporary, e.target);
    else
        RenameNoReplace(e.temporary, e.target);
}

void SetTransaction::Undo(const Moves& done, const std::string& journalPath) noexcept
{
    try {
        for (auto p = done.placed.rbegin(); p != done.placed.rend(); ++p)
            Remove(*p);
        for (auto a = done.aside.rbegin(); a != done.aside.rend(); ++a)
            RenameReplace(directory_ + a->second, directory_ + a->first);
        FlushDirectory(directory_);
        Remove(journalPath);
    } catch (const EngineError&) {
        // The journal stays: the next operation on the set finishes this.
    }
}

void SetTransaction::Tidy(const CommitJournal& journal, const std::string& journalPath) noexcept
{
    // What is left here (a failure, a crash) the next run clears.
    try {
        Step("tidy");
        for (const auto& e : journal.entries)
            if (!e.kept.empty())
                RemoveQuietly(directory_ + e.kept);
        RemoveQuietly(journalPath);
    } catch (...) {
    }
}

void SetTransaction::Commit()
{
    MakeDurable();
    // A folder that took a target's name since the plan would stop the
    // renames half-way: better refuse while nothing has changed.
    // So would a file that took a free name: it is another program's.
    for (const auto& e : entries_) {
        std::error_code ec;
        const auto status = fs::symlink_status(FsPath(e.target), ec);
        if (fs::is_directory(status))
            throw EngineError(ErrorKind::InvalidArgument,
                              "Le fichier " + Quoted(e.target) + " ne peut être écrit : un dossier porte ce nom.",
                              e.target);
        if (!e.replaces && fs::exists(status))
            throw EngineError(ErrorKind::AccessDenied,
                              "Le fichier " + Quoted(e.target) +
                                  " a été créé par un autre programme pendant l'opération : il a été gardé et "
                                  "rien n'a été modifié.",
                              e.target);
    }
    // Windows refuses to rename a file another program holds open: find
    // that out before the first older file goes.
    for (const auto& path : retire_)
        CheckReplaceable(path);
    for (const auto& e : entries_)
        CheckReplaceable(e.target);

    const std::string tag = RandomTag();
    const CommitJournal journal = Plan(tag);
    const std::string journalPath = JournalPath(names_, tag);
    Moves done;
    try {
        Step("journal");
        SaveJournal(journalPath, journal);
        FlushDirectory(directory_);
        Move(journal, done);
    } catch (const EngineError& e) {
        Undo(done, journalPath);
        journalLeft_ = Exists(journalPath);
        throw EngineError(e.kind(),
                          std::string(e.what()) +
                              (journalLeft_ ? " L'ancien jeu sera remis en place par la prochaine "
                                              "opération sur ce jeu."
                                            : " Les fichiers d'avant sont remis en place, tels qu'ils "
                                              "étaient."),
                          e.path());
    } catch (...) {
        Undo(done, journalPath);
        journalLeft_ = Exists(journalPath);
        throw;
    }
    committed_ = true;
    FlushDirectory(directory_);
    Tidy(journal, journalPath);
}

} // namespace Fonctions
