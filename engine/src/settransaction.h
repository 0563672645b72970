// Replaces files in one folder all at once or not at all, as far as a
// reader of the set can tell.
//
// Every new file is written under a temporary name of its own (File::
// CreateTemporary). Until Commit() nothing else in the folder changes, and
// the destructor of a transaction that was not committed removes its
// temporaries: a failure or a cancel leaves every older file as it was.
// Commit() then, in this order:
//   1. removes the older files named by RemoveFirst() (the older set's
//      first part) that are there, and flushes the folder: from here on no
//      older set can be read half-replaced;
//   2. renames the temporaries into place, the one created first last
//      (part 1 of a split appears last, and with it the new set);
//   3. flushes the folder.
// An interruption inside Commit() (a few renames) thus leaves the set
// without its first part, which a join refuses, and never a mix of old and
// new files.
#pragma once

#include "file.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Fonctions {

class SetTransaction {
public:
    // directory: where every file lives, with its trailing separator ("" for
    // the current one).
    explicit SetTransaction(std::string directory);
    ~SetTransaction();
    SetTransaction(const SetTransaction&) = delete;
    SetTransaction& operator=(const SetTransaction&) = delete;

    // An older file that goes before anything new appears.
    void RemoveFirst(std::string path);

    // A new temporary, readable by its owner alone, that becomes target.
    File Create(const std::string& target);

    // The temporary is complete: it takes its final permission bits, its
    // write-back starts, and it is closed.
    void Written(File& file, std::uint32_t mode);

    // Waits until every temporary is on the disk, calling between() after
    // each where they are flushed one by one. Slow on a slow disk, and free of side effects on the set: run
    // it where the host can still cancel (RangeCopier::Run).
    void MakeDurable(const std::function<void()>& between = {});

    // Fails before step 1 when a target has meanwhile become a folder, or
    // (Windows) a target or an older file to remove is held open by
    // another program: nothing is changed then.
    void Commit();

private:
    struct Entry {
        std::string temporary;
        std::string target;
        bool written = false;
        bool durable = false;
    };

    std::string directory_;
    std::vector<std::string> removeFirst_;
    std::vector<Entry> entries_;
    bool committed_ = false;
};

} // namespace Fonctions
