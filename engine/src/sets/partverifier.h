// SPDX-License-Identifier: MIT
// Checks the parts of a set of ours against its side file while the join
// copies them: the CRC runs over the bytes as they landed in the output,
// and a part that does not match stops the join before the output appears.
#pragma once

#include <fonctions/partset.h>
#include "format/setnames.h"
#include "sets/partchecker.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

class PartVerifier final : public PartChecker {
public:
    // Reads the side file of the set names stands for, of count parts,
    // whose part 1 begins with header (the one the join read and acted
    // on; the copy skips it, the side file gives the CRC of whole files).
    // No side file: nothing is checked. A side file that cannot be used,
    // or that leaves out one of the parts, is an EngineError
    // (ErrorKind::DamagedSet): the join refuses rather than join what it
    // was asked to check.
    PartVerifier(const SetNames& names, int count, const PartSet::Header& header);

    bool active() const noexcept override { return expected_.has_value(); }
    const std::string& sidePath() const noexcept { return sidePath_; }
    const std::vector<std::string>& used() const noexcept override { return used_; }
    const std::vector<std::string>& unchecked() const noexcept override { return none_; }
    const std::vector<PartProblem>& problems() const noexcept override { return noProblems_; }

    void Begin(std::size_t index) override;
    void Feed(const char* data, std::size_t size) override;
    // The part named when the CRC of what was fed is not the one listed.
    std::optional<std::string> End(std::size_t index) override;
    std::optional<std::string> Finish() override { return std::nullopt; }

private:
    std::vector<std::string> partPaths_;
    std::string sidePath_;
    PartSet::Header header_;
    std::optional<std::vector<std::uint32_t>> expected_;
    std::vector<std::string> used_;
    std::vector<std::string> none_;
    std::vector<PartProblem> noProblems_;
    std::uint32_t crc_ = 0;
};

} // namespace Fonctions
