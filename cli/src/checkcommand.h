// SPDX-License-Identifier: MIT
// dererezi check: the set's structure and, with its side file, every
// part's CRC, each bad part named.
#pragma once

#include <string>

namespace Dererezi {

// Prints the report on stdout; returns the exit code (0 sound, 1 not).
// Engine failures (no readable header, an unusable side file) are thrown.
// plain: a first part without a valid header is checked as a set cut by
// another program, against whatever side files are beside it.
int RunCheck(const std::string& firstPartPath, bool showProgress, bool plain, bool details);

} // namespace Dererezi
