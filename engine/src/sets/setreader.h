// SPDX-License-Identifier: MIT
// One look at a part set, for the join and the check: part 1's header,
// then every part opened once. From then on the set is read through these
// open files only: what is checked is exactly what is copied, and a file
// renamed over a part afterwards changes nothing.
//
// The steps are separate so that a reader of other kinds of sets can reuse
// what follows the header: OpenParts() takes the count from anywhere, and
// JudgeLengths() holds the set's one rule for part lengths.
#pragma once

#include "platform/file.h"
#include <fonctions/partset.h>
#include "format/setnames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

struct OpenedPart {
    int number = 0; // from 1
    std::string path;
    std::optional<File> file; // nullopt: missing or not a file
    std::uint64_t size = 0;
    ErrorKind kind = ErrorKind::DamagedSet;
    std::string problem; // French, names the part; empty when it is fine
    // What its length alone says, when it breaks the set's rule; a side
    // file's sums speak over it.
    std::string lengthProblem;
};

// "jeu incomplet : la partie 3 est absente (« film.003 »)."
std::string MissingPart(int number, const std::string& path);

// Part 1's header read from the open file: refused (EngineError naming
// the part) when the file is too short to hold one.
PartSet::Header ReadHeader(File& firstPart);

class SetReader {
public:
    // Opens part 1 and reads its header; refuses, naming the file, a name
    // too short for a first part, a missing part 1, a header too short,
    // a count that is not 1 to kMaxParts and an extension that could not
    // end a file name.
    explicit SetReader(const std::string& firstPartPath);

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

// Where each part's length breaks the set's rule (every part but the last
// holds as many data bytes as the others, the last one 1 to that many),
// written into the parts' lengthProblem: the part at fault, not its
// neighbours.
void JudgeLengths(std::vector<OpenedPart>& parts);

} // namespace Fonctions
