// SPDX-License-Identifier: MIT
// Keeps other programs (and this one) off a part set, or off a file an
// operation writes, while it works on it.
//
// The lock is the system's own (flock; LockFileEx on Windows) on a hidden
// file beside the set, ".film.lock": it dies with the process that holds
// it, however that ends, so a killed run never leaves a set locked. A
// second operation on the same set does not wait: it is refused at once,
// and told which operation holds the set (the holder writes that into the
// lock file it made). Sets of other base names in the same folder have
// locks of their own and are never held up.
//
// It fails closed and touches nothing it did not make: a lock file that
// is there already is opened for reading only (a lock needs no more),
// never truncated, never through a link, and only when it is a regular
// file with one name; when no lock can be had, the operation is refused
// ("Impossible de verrouiller ..."), never run unlocked.
#pragma once

#include "platform/file.h"
#include "format/hiddennames.h"
#include "format/setnames.h"

#include <memory>
#include <optional>
#include <string>

namespace Fonctions {

class Folder;

class SetLock {
public:
    // What the operation does to the files the lock guards. A run that
    // only reads them goes on without the lock where none can be made:
    // on a read-only file system nobody can change them; in a folder this
    // user may not write (or on a full disk) it checks afterwards that
    // nothing changed (held() is false then).
    enum class Access { Write, Read };

    // Takes the lock of hidden's stem in folder, for operation (a short
    // French phrase: "découpage de « film.avi »"); what names what it
    // guards for the user ("le jeu « film.001 »"). Throws
    // EngineError(ErrorKind::Busy) naming it and what holds it, or, when
    // no lock can be had, an error that says why.
    SetLock(Folder& folder, const HiddenNames& hidden, const std::string& what, const std::string& operation,
            Access access = Access::Write);
    // The lock of the set that names stands for, in a folder of its own.
    SetLock(const SetNames& names, const std::string& operation);
    ~SetLock();
    SetLock(const SetLock&) = delete;
    SetLock& operator=(const SetLock&) = delete;

    // False when a reader went on without the lock; why() says why
    // ("support en lecture seule", "droit d'écriture", "disque plein").
    bool held() const noexcept { return file_.has_value(); }
    const std::string& why() const noexcept { return why_; }

private:
    void Take(const HiddenNames& hidden, const std::string& what, const std::string& operation, Access access);
    bool GoWithout(const EngineError& error, Access access, const std::string& what);

    std::unique_ptr<Folder> ownFolder_;
    Folder* folder_;
    std::string name_;
    std::optional<File> file_;
    bool removable_ = false; // made by this run, or by a killed one of this user
    std::string why_;
};

// What the lock of a set says of it, for the messages: "le jeu « film.001 »".
std::string SetLabel(const SetNames& names);

} // namespace Fonctions
