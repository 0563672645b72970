// SPDX-License-Identifier: MIT
// One look at a part set, for the join and the check: part 1's header,
// then every part opened once. From then on the set is read through these
// open files only: what is checked is exactly what is copied, and a file
// renamed over a part afterwards changes nothing.
//
// The parts are opened as every reader of a set opens them (partopener.h)
// and judged by the set's one rule for part lengths (lengthrule.h).
#pragma once

#include <fonctions/partset.h>
#include "format/setnames.h"
#include "sets/partopener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Fonctions {

class SetReader {
public:
    // Opens part 1 and reads its header; refuses, naming the file, a name
    // too short for a first part, a missing part 1, a header too short,
    // a count that is not 1 to kMaxParts and an extension that could not
    // end a file name.
    explicit SetReader(const std::string& firstPartPath);
    // The same for names, those of the first part (FirstPartNames).
    explicit SetReader(SetNames names);

    const SetNames& names() const noexcept { return names_; }
    int count() const noexcept { return count_; }
    const std::string& extension() const noexcept { return extension_; }
    // Part 1's header as read here, the one the count and the extension
    // come from.
    const PartSet::Header& header() const noexcept { return header_; }
    std::string outputPath() const { return names_.Output(extension_); }

    // Opens parts 2 .. count (part 1 is open already) and judges their
    // lengths; a part that is wrong gets its problem, the others none.
    void OpenParts();
    std::vector<OpenedPart>& parts() noexcept { return parts_; }
    const std::vector<OpenedPart>& parts() const noexcept { return parts_; }

    // The first problem found, thrown as the join refuses it; lengths
    // only when nothing else vouches for the parts.
    void RefuseFirstProblem(bool lengthsVouched = false) const;

    // Bytes of data the set holds (every part less part 1's header).
    std::uint64_t DataBytes() const;

private:
    SetNames names_;
    int count_ = 0;
    std::string extension_;
    PartSet::Header header_{};
    std::vector<OpenedPart> parts_;
};

} // namespace Fonctions
