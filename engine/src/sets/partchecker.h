// SPDX-License-Identifier: MIT
// What the join and the check ask of a set's lists, whichever program cut
// the set: our own side file's CRCs (PartVerifier) or other programs'
// lists of sums (PlainVerifier). The parts are fed whole, in order, as the
// bytes go by.
#pragma once

#include <fonctions/partproblem.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

class PartChecker {
public:
    virtual ~PartChecker() = default;

    virtual bool active() const noexcept = 0;
    // What vouches for the parts, one line per list used.
    virtual const std::vector<std::string>& used() const noexcept = 0;
    // Lists whose sums cannot be computed here: their parts are not
    // verified, never called damaged.
    virtual const std::vector<std::string>& unchecked() const noexcept = 0;
    // Parts that the lists and the folder disagree on; nothing is fed
    // while there is one.
    virtual const std::vector<PartProblem>& problems() const noexcept = 0;

    // Part index (0 for the first) is about to be fed, whole, in order.
    virtual void Begin(std::size_t index) = 0;
    virtual void Feed(const char* data, std::size_t size) = 0;
    // What is wrong with the part just fed, naming it; nullopt when sound.
    virtual std::optional<std::string> End(std::size_t index) = 0;
    // Once every part was fed in order: what is wrong with the whole file.
    virtual std::optional<std::string> Finish() = 0;
};

} // namespace Fonctions
