// SPDX-License-Identifier: MIT
// What a commit writes down before it touches a set, so that the next run
// that finds it after a crash or a power cut can finish or undo it.
//
// A commit (SetTransaction::Commit) first puts every older file it
// replaces or removes aside under a hidden name that says what it was
// (".film.003.k3Xa9Q.old"), then renames its new files into place, the key
// (part 1 of a split, the rebuilt file of a join) last, then removes what
// it put aside. Its journal (".film.k3Xa9Q.commit") lists all of that, and
// is on the disk before the first rename: the key in place means every new
// file is (the folder is flushed before the key's rename), so the newer
// set is whole; the key missing means the older set comes back whole from
// what was put aside.
#pragma once

#include "fonctions.h"
#include "setnames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

struct CommitJournal {
    // File names, all in the set's folder.
    struct Entry {
        std::string target;    // the new file's name, or the older file that only goes
        std::string kept;      // where the older file of that name was put aside; "" when none
        std::string temporary; // the new file before its rename; "" for a file that only goes
    };
    std::string key;
    std::vector<Entry> entries;
};

// ".film.003.<tag>.old" for "film.003".
std::string KeptName(const std::string& target, const std::string& tag);
// "<dir>.film.<tag>.commit" for the set film.
std::string JournalPath(const SetNames& names, const std::string& tag);

// Writes the journal and waits until it is on the disk.
void SaveJournal(const std::string& path, const CommitJournal& journal);

// What a run found of an earlier one that did not end.
struct Leftovers {
    std::vector<std::string> notices; // what was done about them, in French
    std::vector<std::string> files;   // temporaries and kept files of a dead writer
    std::uint64_t bytes = 0;          // their size
};

// Under the set's lock (no other operation on the set is alive): finishes
// or undoes every commit of the set that a journal shows unfinished, then
// finds the temporaries and kept-aside files left by killed runs, and
// removes them when remove is true (check only lists them).
Leftovers RecoverSet(const SetNames& names, bool remove);

// Tells the host what RecoverSet did, one notice each.
void TellRecovery(const Leftovers& leftovers, EngineHost& host);

} // namespace Fonctions
