// SPDX-License-Identifier: MIT
// A set cut by another program: plain numbered pieces with no header,
// film.avi.001, film.avi.002, ... (the whole name, then three digits).
// Their concatenation is the file; part 1 holds the size every part but the
// last has, and nothing else tells the set's length.
#pragma once

#include "fonctions.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

class PlainSet {
public:
    struct Part {
        std::string path;
        std::optional<std::uint64_t> size; // nullopt: missing, or not a regular file
    };

    // Looks at the first part and at every <base>.002 ... <base>.999 beside
    // it. Throws when the name is not <base>.001 or the first part cannot be
    // read; a set with a gap or a part of the wrong length is reported by
    // problems(), not thrown.
    static PlainSet Scan(const std::string& firstPartPath);

    const std::string& directory() const noexcept { return directory_; }
    // "film.avi": the file the set was cut from.
    const std::string& base() const noexcept { return base_; }
    int partCount() const noexcept { return static_cast<int>(parts_.size()); }
    const std::vector<Part>& parts() const noexcept { return parts_; }
    std::uint64_t size() const noexcept { return size_; }
    // Part 1 begins with a header of ours that reads: the set is one of
    // ours and is joined the designed way.
    bool validHeader() const noexcept { return validHeader_; }
    // Part 1's first 8 bytes when they look like a header of ours that does
    // not read (the separator blanks are there), printable; else empty.
    const std::string& damagedHeader() const noexcept { return damagedHeader_; }
    // A part missing before the last one found, or of the wrong length, in
    // number order.
    const std::vector<PartProblem>& problems() const noexcept { return problems_; }

    // <dir><base>, or <dir><stem>_Qorvan.<ext> when a file of that name is
    // there: the join never replaces the file a set was cut from.
    std::string OutputPath() const;
    // <dir><base>.<extension>: the side files looked for.
    std::string SidePath(const std::string& extension) const { return directory_ + base_ + "." + extension; }
    std::string Claim() const { return directory_ + base_ + ".*"; }

private:
    void ScanParts();
    void CheckSizes();

    std::string directory_;
    std::string base_;
    std::vector<Part> parts_;
    std::uint64_t size_ = 0;
    bool validHeader_ = false;
    std::string damagedHeader_;
    std::vector<PartProblem> problems_;
};

// The name a plain join of base writes when base is taken: film.avi gives
// film_Qorvan.avi, README gives README_Qorvan.
std::string PlainOutputName(const std::string& base);

} // namespace Fonctions
