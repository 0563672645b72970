// SPDX-License-Identifier: MIT
// A set cut by another program: plain numbered pieces with no header,
// film.avi.001, film.avi.002, ... (the whole name, then three digits).
// Their concatenation is the file; part 1 holds the size every part but the
// last has, and nothing else tells the set's length.
//
// Like SetReader, one look: every part is opened once, and the set is read
// through those open files only, so that what is checked is what is copied.
#pragma once

#include "fonctions.h"
#include "setnames.h"
#include "setreader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Fonctions {

class PlainSet {
public:
    // Opens the first part and every <base>.002 ... up to the last one
    // present. Throws when the name is not <base>.001 or the first part
    // cannot be opened; a gap or a part of the wrong length is a part's
    // problem, not thrown.
    static PlainSet Open(const std::string& firstPartPath);

    const SetNames& names() const noexcept { return names_; }
    // "film.avi": the file the set was cut from.
    const std::string& base() const noexcept { return names_.base(); }
    int partCount() const noexcept { return static_cast<int>(parts_.size()); }
    std::vector<OpenedPart>& parts() noexcept { return parts_; }
    const std::vector<OpenedPart>& parts() const noexcept { return parts_; }
    std::uint64_t size() const;
    // Part 1 begins with a header of ours that reads: the set is one of
    // ours and is joined the designed way.
    bool validHeader() const noexcept { return validHeader_; }
    // Part 1's first 8 bytes when they look like a header of ours that does
    // not read (the separator blanks are there), printable; else empty.
    const std::string& damagedHeader() const noexcept { return damagedHeader_; }
    // Every part missing or of the wrong length, in number order.
    std::vector<PartProblem> Problems() const;
    void RefuseFirstProblem() const;

    // <dir><base>, or <dir><stem>_Qorvan.<ext> when a file of that name is
    // there: the join never replaces the file a set was cut from.
    std::string OutputPath() const;
    // <dir><base>.<extension>: the side files looked for.
    std::string SidePath(const std::string& extension) const
    {
        return names_.directory() + names_.base() + "." + extension;
    }

private:
    explicit PlainSet(SetNames names)
        : names_(std::move(names))
    {
    }
    void OpenOthers();
    void JudgeLengths();

    SetNames names_;
    std::vector<OpenedPart> parts_;
    bool validHeader_ = false;
    std::string damagedHeader_;
};

// Whether the file at path begins with a header of ours that reads: such
// a set is joined the designed way, plain or not. False when it cannot be
// read (the plain reader then names what is wrong).
bool StartsWithValidHeader(const std::string& path);

} // namespace Fonctions
