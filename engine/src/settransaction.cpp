#include "settransaction.h"

#include "fonctions.h"
#include "setnames.h"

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

    if (!removeFirst_.empty()) {
        for (const auto& path : removeFirst_)
            Remove(path);
        FlushDirectory(directory_);
    }
    for (auto e = entries_.rbegin(); e != entries_.rend(); ++e) {
        RenameReplace(e->temporary, e->target);
        e->temporary.clear();
    }
    committed_ = true;
    FlushDirectory(directory_);
}

} // namespace Fonctions
