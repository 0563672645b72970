// SPDX-License-Identifier: MIT
// How other programs number the pieces of a plain set: the whole file's
// name, a dot, then the piece's number in a fixed width of 2 digits or
// more (film.avi.01, film.avi.001, film.avi.0001, split -a 5's
// film.avi.00001), counted from 0 or
// from 1, and written with more digits once the width is used up
// (film.avi.999, film.avi.1000, as archivers go on); or in lower-case
// hexadecimal, as split -x writes them (film.avi.09, film.avi.0a).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Fonctions {

class PlainNumbering {
public:
    // The numbering that the piece at path belongs to, found from the
    // set's first piece: .000 (or .00, .0000) when there is one, else .001.
    // nullopt when the name does not end in a dot and 2 digits or more.
    static std::optional<PlainNumbering> Of(const std::string& path);

    const std::string& directory() const noexcept { return directory_; }
    // "film.avi": the file the set was cut from.
    const std::string& stem() const noexcept { return stem_; }
    int width() const noexcept { return width_; }
    // The first piece's number, 0 or 1.
    std::int64_t first() const noexcept { return first_; }
    // 10, or 16 when a piece's name holds a hexadecimal letter.
    int radix() const noexcept { return radix_; }

    // The same numbering, its first piece number first.
    PlainNumbering StartingAt(std::int64_t first) const
    {
        PlainNumbering numbering = *this;
        numbering.first_ = first;
        return numbering;
    }

    std::string Name(std::int64_t number) const;
    std::string Path(std::int64_t number) const { return directory_ + Name(number); }
    // The number of a file name written this way; nullopt for any other
    // name (letter case as the system compares names).
    std::optional<std::int64_t> NumberOf(std::string_view fileName) const;
    // Every number at or past first() that names something in the folder,
    // in order, from one listing of the folder.
    std::vector<std::int64_t> Present() const;
    // Names of the folder that are numbered after the stem in another
    // width (film.avi.0003 beside film.avi.001): pieces of no one set.
    std::vector<std::string> OddWidths() const;

private:
    std::string directory_;
    std::string stem_;
    int width_ = 3;
    std::int64_t first_ = 1;
    int radix_ = 10;
};

} // namespace Fonctions
