// SPDX-License-Identifier: MIT
// What a set is, decided in one place for the join, the check and the
// window's question: one of ours, whose part 1 begins with the 8-byte
// header; another program's plain set, whose parts are the file as they
// are; or a set that reads both ways.
//
// A set is ours only on proof: part 1's first bytes are a header as our
// split writes it (three digits of count, an extension field without a
// control character), the parts present are the ones it announces, their
// lengths follow our rule, and our own side file, when there is one, says
// the same. Any text may begin with three characters, two blanks and three
// digits: a guess would drop 8 bytes of another program's file. When
// nothing tells the two readings apart (a single part, a blank in the
// extension field, another program's list), the user chooses.
#pragma once

#include <fonctions/fonctions.h>
#include "sets/setreader.h"

#include <string>

namespace Fonctions {

enum class SetKind {
    Ours,   // joined the designed way
    Plain,  // another program's set, or ours proven not to hold a header
    Either, // both readings hold: the user chooses (JoinOptions)
};

struct SetReading {
    SetKind kind = SetKind::Ours;
    // Why the set is not ours, or why it reads both ways; French, names
    // the file at fault (path). Empty for a proven set of ours.
    std::string why;
    std::string path;
    // Either: what leaves the reading open, in a few words.
    std::string doubt;
};

// What the set whose part 1 reader opened (every part opened) is, from
// the parts and the lists beside them.
SetReading JudgeReading(const SetReader& reader);

// How the set of the part at path is read: options.plain reads it plain
// (a header is never stripped then; a set that our own side file proves
// ours is refused); else as ours, which RequireOurs proves once the set is
// locked and opened.
SetKind ChooseReading(const std::string& path, const JoinOptions& options);

// The set read as ours: refused unless it is ours, or of either kind and
// options.header says it holds one. A set that is not ours is refused with
// what the designed reading found wrong, one that reads both ways with
// both named; the caller then offers the plain reading or the choice.
void RequireOurs(const SetReader& reader, const JoinOptions& options);

} // namespace Fonctions
