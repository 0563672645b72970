// SPDX-License-Identifier: MIT
// One folder, opened once and held for a whole operation: every file an
// operation creates, renames, removes or flushes there is reached from
// this open folder (openat, renameat2, unlinkat, fstatat), never again
// through its path. A folder moved or replaced (by a link to another one)
// meanwhile changes nothing elsewhere: the work, and its undo, stay in the
// folder it began in. On Windows the folder is held open without sharing
// its deletion, which refuses its removal and renaming while it is held.
#pragma once

#include "platform/file.h"
#include "platform/nativehandle.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Fonctions {

class Folder {
public:
    // directory: "" for the current one, else ending in its separator,
    // as SplitPath gives it. Throws naming it when it cannot be opened.
    explicit Folder(const std::string& directory);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    // The path it was opened by, for messages and for the files other
    // code opens by path.
    const std::string& path() const noexcept { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + name; }

    // The longest file name it takes.
    std::size_t NameLimit() const;

    // Whether its file system is mounted read-only (a CD, a read-only
    // mount or image): nobody can change anything in it.
    bool ReadOnly() const;

    // What stands at name, the name itself (a link is not followed).
    struct Entry {
        bool exists = false;
        bool regular = false;
        bool directory = false;
        bool link = false;
        bool mine = false;       // owned by the user running this process
        std::uint64_t owner = 0; // the owner's number (0 where the system has none)
        std::uint64_t links = 0;
        std::uint64_t size = 0;
        // Device, number, size and times of a regular file; zeros else.
        File::Identity id{};
        // A file an operation of ours could have made: regular, one name,
        // this user's.
        bool MadeByUs() const { return regular && !link && mine && links == 1; }
    };
    Entry Look(const std::string& name) const;

    // Every name in it.
    std::vector<std::string> Names() const;

    // A new file, never replacing anything, readable by its owner alone;
    // errors name label.
    File CreateNew(const std::string& name, const std::string& label);
    // An existing regular file for reading, a link not followed.
    File OpenRead(const std::string& name, const std::string& label) const;
    // An existing regular file for writing, a link not followed, never
    // created nor truncated.
    File OpenWrite(const std::string& name, const std::string& label);

    // The lock file at name: created (created true) or, when it exists,
    // opened for reading only, never truncated and never through a link.
    // Throws with the system's error; what was opened is checked by the
    // caller (File::Identify, IsAt).
    File OpenLock(const std::string& name, bool& created);
    // Whether name still stands for this open file.
    bool IsAt(const File& file, const std::string& name) const;

    // Errors name label, the user's name for what moves.
    void RenameReplace(const std::string& from, const std::string& to, const std::string& label);
    void RenameNoReplace(const std::string& from, const std::string& to, const std::string& label);
    // One already gone is no error.
    void Remove(const std::string& name, const std::string& label);
    void RemoveQuietly(const std::string& name) noexcept;

    // Waits until the folder's entries are on the disk.
    void Flush();
    // Waits until every file of its file system is; false where the
    // system cannot in one call.
    bool FlushFileSystem();
    // Waits until the file at name is on the disk.
    void FlushFile(const std::string& name, const std::string& label);

private:
    NativeHandle handle_;
    std::string path_;
};

} // namespace Fonctions
