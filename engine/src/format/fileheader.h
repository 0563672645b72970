// SPDX-License-Identifier: MIT
// The first bytes of an open file read as part 1's header, and what they
// say: the one way every reader of a set, and the split, looks at one.
#pragma once

#include <fonctions/partset.h>
#include "platform/file.h"

#include <optional>
#include <string>

namespace Fonctions {

class FileHeader {
public:
    // Reads the first PartSet::kHeaderSize bytes of file.
    explicit FileHeader(File& file);

    // The file is long enough to hold a header.
    bool complete() const noexcept { return complete_; }
    // The header, refused (an EngineError naming the file) when the file is
    // too short to hold one.
    const PartSet::Header& Require() const;
    // The part count it reads as; nullopt when incomplete or not 1 to
    // PartSet::kMaxParts.
    std::optional<int> count() const;
    // A header of ours that reads: such a file is the first part of a set.
    bool reads() const { return count().has_value(); }
    // Complete, with the separator blanks where a header has them.
    bool hasSeparator() const noexcept;
    // A header as our split writes one, separator blanks included. A file
    // of another program may hold three digits at the count's place by
    // chance (a text, a table); far more rarely the two blanks before them.
    bool written() const { return reads() && hasSeparator(); }
    PartSet::HeaderFields fields() const { return PartSet::DecodeHeader(bytes_); }
    // The raw bytes; zeros past the end of a short file.
    const PartSet::Header& bytes() const noexcept { return bytes_; }

private:
    std::string label_;
    PartSet::Header bytes_{};
    bool complete_ = false;
};

} // namespace Fonctions
