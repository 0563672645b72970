// SPDX-License-Identifier: MIT
// The one rule for the lengths of a set's parts: every part but the last
// holds the same number of data bytes, the last one 1 to that many (or, in
// the shape that cutting into N equal parts gives, up to N - 1 more).
// Judged over the parts a reader opened, to name the part at fault and say
// why, not its neighbours; what counts as a part's data is PartLengths'.
#pragma once

#include <fonctions/partproblem.h>
#include "sets/partopener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Fonctions {

struct LengthRule {
    std::uint64_t header = 0;     // bytes before part 1's data (PartLengths)
    bool lastMayBeLonger = false; // the last part may hold the remainder of an even cut
    bool sizesMayVary = false;    // parts of many sizes are a set cut by content
    bool countUnknown = false;    // nothing but the files present tells where the set ends
};

// What is wrong with the lengths of parts that opened and have no problem
// yet; the others are left out of the judgement. Each problem names the
// part at fault (its number and path), or is part 0 at wholeSet when no
// one part is to blame.
std::vector<PartProblem> JudgeLengths(const std::vector<OpenedPart>& parts, const LengthRule& rule,
                                      const std::string& wholeSet);

} // namespace Fonctions
