// SPDX-License-Identifier: MIT
#include "platform/busyfiles.h"

#include "platform/file.h"
#include "platform/namecase.h"
#include <fonctions/errors.h>

#include <filesystem>
#include <mutex>
#include <set>

namespace Fonctions {

namespace {

// Function-local statics are built on first use and shared by every BusyFiles in the process.
std::mutex& Lock()
{
    static std::mutex m;
    return m;
}

std::set<std::string>& Claimed()
{
    static std::set<std::string> claimed;
    return claimed;
}

// One spelling per file, however the caller wrote the path.
std::string Key(const std::string& path)
{
    // If absolute fails, the path is keyed as given.
    std::error_code ec;
    auto p = std::filesystem::absolute(FsPath(path), ec);
    if (ec)
        p = FsPath(path);
    return PathKey(p);
}

} // namespace

BusyFiles::BusyFiles(const std::vector<std::string>& paths)
{
    std::vector<std::string> keys;
    for (const auto& p : paths)
        keys.push_back(Key(p));
    std::lock_guard guard(Lock());
    // Every key is checked before any is inserted, so a clash throws Busy with nothing claimed.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (Claimed().count(keys[i]))
            throw EngineError(ErrorKind::Busy,
                              Quoted(paths[i]) +
                                  " est déjà en cours de traitement : attendez la fin de l'opération en cours.",
                              paths[i]);
    }
    for (auto& k : keys) {
        // A path repeated in one list is claimed once, and keys_ holds only what this object
        // inserted, so the destructor releases only its own claims.
        if (Claimed().insert(k).second)
            keys_.push_back(std::move(k));
    }
}

BusyFiles::~BusyFiles()
{
    std::lock_guard guard(Lock());
    for (const auto& k : keys_)
        Claimed().erase(k);
}

} // namespace Fonctions
