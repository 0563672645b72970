// SPDX-License-Identifier: MIT
// The names of the hidden files that operations make beside a set: the
// temporaries that become its files, the older files kept aside during a
// commit, the commit's journal and the lock.
//
// Every such name belongs to a stem: the base name of the set whose lock
// covers the files it stands for ("film" for film.001 ... film.sfv; the
// rebuilt file's own name for a join's output). It carries a mark, 64
// bits of a hash of the whole stem, so that a name tells whose it is
// whatever its length: ".film.003.1f2e3d4c5b6a7988.k3Xa9Q.old"; a hidden
// name is the stem's only when its visible part is exactly one of the
// stem's names. A name too long for the folder is cut (at a character) the
// same way for all of them, and a mark of the whole visible name follows
// the cut ("~9a8b7c6d5e4f3a2b").
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Fonctions {

class HiddenNames {
public:
    // stem: see above; nameLimit: the longest name the folder takes.
    HiddenNames(std::string stem, std::size_t nameLimit);

    const std::string& stem() const noexcept { return stem_; }

    std::string Lock() const;
    std::string Journal(const std::string& tag) const;
    std::string Temporary(const std::string& target, const std::string& tag) const;
    std::string Kept(const std::string& target, const std::string& tag) const;

    // Whether target is a file the stem's lock covers: the stem itself, a
    // part of it (stem.001 ... stem.9999), its side file (stem.sfv) or
    // another program's list of it (stem.md5 ...).
    bool Covers(const std::string& target) const;

    enum class Kind { None, Temporary, Kept, Journal };
    struct Parsed {
        Kind kind = Kind::None;
        std::string tag;
    };
    // What name is among this stem's hidden names, by its shape and mark
    // alone; Kind::None for anything else.
    Parsed Parse(const std::string& name) const;

    // Whether name is exactly what Temporary(target, some tag) gives.
    bool IsTemporaryOf(const std::string& name, const std::string& target) const;

    // The stem of the lock that covers a written file of that name: the
    // set whose part or side file it is, else the name itself.
    static std::string OwnerOf(const std::string& name);

private:
    bool OwnsVisible(std::string_view visible) const;
    std::string Hidden(const std::string& visible, const std::string& tail) const;

    std::string stem_;
    std::string mark_;
    std::size_t limit_;
};

} // namespace Fonctions
