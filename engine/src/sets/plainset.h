// SPDX-License-Identifier: MIT
// A set cut by another program: plain numbered pieces with no header,
// film.avi.001, film.avi.002, ... (the whole name, then the number as
// PlainNumbering reads it). Their concatenation is the file; nothing but
// the parts' lengths, or a list beside them, tells the set's length.
//
// Like SetReader, one look: every part is opened once, and the set is read
// through those open files only, so that what is checked is what is copied.
#pragma once

#include <fonctions/partproblem.h>
#include "format/plainnumbering.h"
#include "format/setnames.h"
#include "sets/partopener.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

class PlainSet {
public:
    // Opens the set that the part at path belongs to, from its first part
    // to the last one present. Throws when the name is not numbered or the
    // set has no first part; a gap or a part of the wrong length is a
    // part's problem, not thrown.
    static PlainSet Open(const std::string& path);

    // The set's names as ours would be for <base>.001: its lock, its
    // temporaries and its rebuilt file.
    const SetNames& names() const noexcept { return names_; }
    const PlainNumbering& numbering() const noexcept { return numbering_; }
    const std::string& firstPartPath() const noexcept { return parts_.front().path; }
    // "film.avi": the file the set was cut from.
    const std::string& base() const noexcept { return names_.base(); }
    int partCount() const noexcept { return static_cast<int>(parts_.size()); }
    std::vector<OpenedPart>& parts() noexcept { return parts_; }
    const std::vector<OpenedPart>& parts() const noexcept { return parts_; }
    std::uint64_t size() const;
    // Part 1's first 8 bytes when they look like a header of ours that does
    // not read (the separator blanks are there), printable; else empty.
    const std::string& damagedHeader() const noexcept { return damagedHeader_; }
    // Every part missing or that cannot be read, then what the lengths
    // say, in number order (part 0: the set as a whole).
    std::vector<PartProblem> Problems() const;
    // What the parts' lengths alone say; a list of sums vouches for them
    // instead.
    const std::vector<PartProblem>& lengthProblems() const noexcept { return lengthProblems_; }
    // Refuses the first missing or unreadable part, then, unless
    // lengthsVouched, the first length problem.
    void RefuseFirstProblem(bool lengthsVouched) const;

    // <dir><base>, or <dir><stem>_Qorvan.<ext> when a file of that name is
    // there: the join never replaces the file a set was cut from.
    std::string OutputPath() const;
    // <dir><base>.<extension>: the side files looked for.
    std::string SidePath(const std::string& extension = SetNames::kSideExtension) const
    {
        return names_.SidePath(extension);
    }

private:
    PlainSet(SetNames names, PlainNumbering numbering)
        : names_(std::move(names)),
          numbering_(std::move(numbering))
    {
    }
    void OpenFirst(const std::string& path);
    void OpenOthers(const std::vector<std::int64_t>& present);

    SetNames names_;
    PlainNumbering numbering_;
    std::vector<PartProblem> lengthProblems_;
    std::vector<OpenedPart> parts_;
    std::string damagedHeader_;
};

// The names a plain set's lock and temporaries go by, from any of its
// parts: those of <base>.001, however the parts are numbered. Refused as
// PlainSet::Open refuses a name that is not numbered.
SetNames PlainSetNames(const std::string& partPath);

// The piece 0 (film.avi.000) beside the piece at path that the set would
// start from, when nothing but the user's word can put it there: no list
// names it, and path is not it. PlainSet::Open refuses such a set.
std::optional<std::string> UnprovenFirstPiece(const std::string& path);

} // namespace Fonctions
