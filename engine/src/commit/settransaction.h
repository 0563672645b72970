// SPDX-License-Identifier: MIT
// Replaces files in one folder all at once or not at all, as far as a
// reader of the set can tell, and can be undone until it is done.
//
// Every new file is written under a temporary name of its own
// (HiddenNames::Temporary), in the folder held open for the operation
// (Folder): every step below is taken there, whatever becomes of its path. Until Commit() nothing else in the folder
// changes, and the destructor of a transaction that was not committed removes its temporaries: a failure or a cancel
// leaves every older file as it was. Commit() then, in this order (commitjournal.h):
//   1. writes its journal and flushes it and the folder;
//   2. puts every older file it replaces or retires aside under a hidden
//      name (the first retired first: the older set is unreadable from
//      there on), and flushes the folder;
//   3. renames the temporaries into place, all but the one created first,
//      flushes the folder, renames that last one (the key: part 1 of a
//      split), and flushes the folder again;
//   4. removes what it put aside, then its journal.
// A failure in 2 or 3 puts every older file back and removes the new ones;
// a crash there leaves the journal, which the next operation on the set
// reads to undo or finish the commit (RecoverSet).
#pragma once

#include "commit/commitjournal.h"
#include "platform/file.h"
#include "format/hiddennames.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Fonctions {

class Folder;

class SetTransaction {
public:
    // hidden: the names of the stem whose lock the caller holds and which
    // covers every file written or retired; what names those files for
    // the user ("le jeu « film.001 »"). Every file is in folder.
    // commitStep, when given, hears the name of each step of Commit()
    // before it is taken ("journal", "aside", "place", "key", "tidy");
    // what it throws fails the step.
    using StepObserver = std::function<void(const std::string& step)>;
    SetTransaction(Folder& folder, HiddenNames hidden, std::string what, StepObserver commitStep);
    ~SetTransaction();
    SetTransaction(const SetTransaction&) = delete;
    SetTransaction& operator=(const SetTransaction&) = delete;

    // An older file that goes before anything new appears, whether or not
    // a new file takes its name.
    void Retire(std::string path);

    // A new temporary, readable by its owner alone, that becomes target.
    // The first one created is the key, renamed last. A target that does
    // not exist now is never replaced: a file another program puts there
    // before the commit stops it, with nothing changed.
    File Create(const std::string& target);

    // The temporary is complete: it takes its final permission bits, its
    // write-back starts, and it is closed.
    void Written(File& file, std::uint32_t mode);

    // Waits until every temporary is on the disk, calling between() after
    // each where they are flushed one by one. Slow on a slow disk, and free of side effects on the set: run
    // it where the host can still cancel (RangeCopier::Run).
    void MakeDurable(const std::function<void()>& between = {});

    // Fails before step 1 when a target has meanwhile become a folder or a
    // free name taken by another program's file, or
    // (Windows) a target or an older file to remove is held open by
    // another program: nothing is changed then.
    // A failed step puts the older files back before the error goes on,
    // its message saying so. Returns what the user should hear once the
    // files are in place: a tidy-up that failed ("" when none).
    std::string Commit();

private:
    struct Moves {
        std::vector<std::pair<std::string, std::string>> aside; // target, kept
        std::vector<std::string> placed;
    };
    CommitJournal Plan(const std::string& tag) const;
    void CheckTargets() const;
    void Move(const CommitJournal& journal, Moves& done);
    void Step(const std::string& name) const;
    bool Undo(const Moves& done, const std::string& journal) noexcept;
    std::string Tidy(const CommitJournal& journal, const std::string& journalName) noexcept;

    struct Entry {
        std::string temporary; // names in the folder
        std::string target;
        std::string label;     // the target's path, for messages
        bool replaces = false; // a file had that name when it was begun
        bool written = false;
        bool durable = false;
    };
    void Place(const Entry& e);

    Folder& folder_;
    HiddenNames hidden_;
    std::string what_;
    StepObserver commitStep_;
    std::mutex mutex_;                // Create and Written may run on two threads
    std::vector<std::string> retire_; // names
    std::vector<Entry> entries_;
    bool committed_ = false;
    bool journalLeft_ = false;
};

} // namespace Fonctions
