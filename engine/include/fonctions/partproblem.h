// SPDX-License-Identifier: MIT
// A part that a look at a set found wrong: what the verification reports
// and what the readers of a set judge, on its own for the layers that
// judge parts without running an operation.
#pragma once

#include <string>

namespace Fonctions {

// One part that a verification found wrong.
struct PartProblem {
    int part = 0; // from 1; 0 for the side file itself
    std::string path;
    std::string description; // French, names the part
};

} // namespace Fonctions
