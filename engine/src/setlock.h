// SPDX-License-Identifier: MIT
// Keeps other programs (and this one) off a part set while an operation
// works on it.
//
// The lock is the system's own (flock; LockFileEx on Windows) on a hidden
// file beside the set, ".film.lock": it dies with the process that holds
// it, however that ends, so a killed run never leaves a set locked. A
// second operation on the same set does not wait: it is refused at once,
// and told which operation holds the set (the holder writes that into the
// lock file). Sets of other base names in the same folder have locks of
// their own and are never held up.
#pragma once

#include "file.h"
#include "setnames.h"

#include <optional>
#include <string>

namespace Fonctions {

class SetLock {
public:
    // Takes the lock of the set that names stands for, for operation (a
    // short French phrase: "découpage de « film.avi »"), or throws
    // EngineError(ErrorKind::Busy) naming the set and what holds it.
    SetLock(const SetNames& names, const std::string& operation);
    ~SetLock();
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;

    const std::string& path() const noexcept { return path_; }

private:
    std::string path_;
    std::optional<File> file_;
};

} // namespace Fonctions
