#include "settransaction.h"

#include "fonctions.h"
#include "setnames.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace Fonctions {

SetTransaction::SetTransaction(std::string directory) : directory_(std::move(directory)) {}

SetTransaction::~SetTransaction()
{
    if (committed_)
        return;
    for (const auto& e : entries_)
        if (!e.temporary.empty())
            RemoveQuietly(e.temporary);
}

void SetTransaction::RemoveFirst(std::string path)
{
    removeFirst_.push_back(std::move(path));
}

File SetTransaction::Create(const std::string& target)
{
    File file = File::CreateTemporary(directory_, target);
    entries_.push_back({file.path(), target});
    return file;
}

void SetTransaction::Written(File& file, std::uint32_t mode)
{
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
    const bool pending = std::any_of(entries_.begin(), entries_.end(),
                                     [](const Entry& e) { return e.written && !e.durable; });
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

void SetTransaction::Commit()
{
    MakeDurable();
    // A folder that took a target's name since the plan would stop the
    // renames half-way: better refuse while nothing has changed.
    for (const auto& e : entries_) {
        std::error_code ec;
        if (std::filesystem::is_directory(std::filesystem::symlink_status(FsPath(e.target), ec)))
            throw EngineError(ErrorKind::InvalidArgument,
                              "Le fichier " + Quoted(e.target) + " ne peut être écrit : un dossier porte ce nom.",
                              e.target);
    }

    // Windows refuses to replace or remove a file another program holds
    // open: find that out before the first older file goes.
    for (const auto& path : removeFirst_)
        CheckReplaceable(path);
    for (const auto& e : entries_)
        CheckReplaceable(e.target);

    bool removed = false;
    for (const auto& path : removeFirst_) {
        std::error_code ec;
        if (std::filesystem::exists(std::filesystem::symlink_status(FsPath(path), ec))) {
            Remove(path);
            removed = true;
        }
    }
    if (removed)
        FlushDirectory(directory_);
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        RenameReplace(e->temporary, e->target);
        e->temporary.clear();
    }
    committed_ = true;
    FlushDirectory(directory_);
}

} // namespace Fonctions
