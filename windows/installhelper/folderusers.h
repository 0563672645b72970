// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <set>
#include <string>

// What holds the files of a folder: the programs running from it, and the
// files another process keeps open (a DLL loaded elsewhere). Names are
// relative to the folder.
class FolderUsers {
public:
    explicit FolderUsers(std::filesystem::path folder)
        : folder_(std::move(folder))
    {
    }

    std::set<std::wstring> runningPrograms() const;
    // Files that cannot be opened for writing alone, leaving out those named
    // in ignored (the running uninstaller, say).
    std::set<std::wstring> filesInUse(const std::set<std::wstring>& ignored) const;

private:
    std::filesystem::path folder_;
};
