// SPDX-License-Identifier: MIT
// What a commit writes down before it touches a set, so that the next run
// that finds it after a crash or a power cut can finish or undo it.
//
// A commit (SetTransaction::Commit) first puts every older file it
// replaces or removes aside under a hidden name that says what it was
// (".film.003.1f2e3d4c5b6a7988.k3Xa9Q.old", hiddennames.h), then renames its new
// files into place, the key (part 1 of a split, the rebuilt file of a
// join) last, then removes what it put aside. Its journal lists all of
// that, and is on the disk before the first rename: the key in place means
// every new file is (the folder is flushed before the key's rename), so
// the newer set is whole; the key missing means the older set comes back
// whole from what was put aside.
//
// A journal proves its commit before anything is touched: it records its
// own identity (device and file number) as it was made, and the identity
// of every file it names as the commit made or set it aside (device,
// number, size, times). A run acts on it only when it is still that very
// file, and then only on files whose identity matches: a journal brought
// in by a copy or an archive is another file and is left alone, with a
// notice; a file put in a named place since is never moved or removed.
//
// Its recovery decides once, old set back or new set kept, from what its
// own steps never change (the key's name holds the key's recorded new
// file or not), writes that decision into the journal before it acts, and
// removes the temporaries only once every older file is back and the
// folder flushed: killed at any of its steps, the next run ends it the
// same way.
#pragma once

#include <fonctions/enginehost.h>
#include "format/hiddennames.h"
#include "platform/file.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

class Folder;

struct CommitJournal {
    // File names, all in the set's folder.
    struct Entry {
        std::string target;           // the new file's name, or the older file that only goes
        std::string kept;             // where the older file of that name was put aside; "" when none
        std::string temporary;        // the new file before its rename; "" for a file that only goes
        File::Identity keptId{};      // the older file, as it was before it went aside
        File::Identity temporaryId{}; // the new file, written whole
    };
    std::string key;
    std::vector<Entry> entries;
};

// Writes the journal as name in folder and waits until it is on the disk;
// errors name label.
void SaveJournal(Folder& folder, const std::string& name, const CommitJournal& journal, const std::string& label);

// What a run found of an earlier one that did not end.
struct Leftovers {
    std::vector<std::string> notices; // what was done about them, in French
    std::vector<std::string> files;   // temporaries and kept files of a dead writer
    std::uint64_t bytes = 0;          // their size
};

// Under the lock of hidden's stem (no other operation on it is alive):
// finishes or undoes every commit of the stem that a journal shows
// unfinished, then finds the temporaries and kept-aside files left by
// killed runs, and removes them when remove is true (a check only lists
// them). what names the stem's files for the user ("le jeu « film.001 »").
// step, when given, hears the name of each step of a recovery before it
// is taken ("recover-decide", ...). Throws, with nothing changed, on a
// journal of ours that names files not of the stem, and on a work file
// not named by a journal that is not one a run of ours could have made.
using RecoveryStep = std::function<void(const std::string& step)>;
Leftovers RecoverSet(const HiddenNames& hidden, const std::string& what, Folder& folder, bool remove,
                     const RecoveryStep& step = {});

// Tells the host what RecoverSet did, one notice each.
void TellRecovery(const Leftovers& leftovers, EngineHost& host);

// "3,2 Mo".
std::string Megabytes(std::uint64_t bytes);

} // namespace Fonctions
