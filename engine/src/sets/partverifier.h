// SPDX-License-Identifier: MIT
// Checks the parts of a set against its side file while the join copies
// them: the CRC runs over the bytes as they landed in the output, and a
// part that does not match stops the join before the output appears.
#pragma once

#include <fonctions/partset.h>
#include "format/setnames.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

class PartVerifier {
public:
    // Reads the side file of the set names stands for, of count parts. No
    // side file: nothing is checked. A side
    // file that cannot be used, or that leaves out one of the parts, is an
    // EngineError (ErrorKind::DamagedSet): the join refuses rather than
    // join what it was asked to check.
    PartVerifier(const SetNames& names, int count);

    bool active() const noexcept { return expected_.has_value(); }
    const std::string& sidePath() const noexcept { return sidePath_; }

    // The CRC for the copy of part index (0 for the first) to extend;
    // nullptr when inactive. For the first part, header (the one the join
    // read and acted on; the copy skips it) is counted first: the side file
    // gives the CRC of whole files.
    std::uint32_t* Begin(std::size_t index, const PartSet::Header& header);

    // Throws EngineError(ErrorKind::DamagedSet) naming the part when the
    // CRC of what was copied is not the one listed.
    void End(std::size_t index) const;

private:
    std::vector<std::string> partPaths_;
    std::string sidePath_;
    std::optional<std::vector<std::uint32_t>> expected_;
    std::uint32_t crc_ = 0;
};

} // namespace Fonctions
