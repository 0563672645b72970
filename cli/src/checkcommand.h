// SPDX-License-Identifier: MIT
// dererezi check: the set's structure and, with its side file, every
// part's CRC, each bad part named.
#pragma once

#include <fonctions/fonctions.h>

#include <string>

namespace Dererezi {

// Prints the report on stdout; returns the exit code (0 sound, 1 not).
// Engine failures (no readable header, an unusable side file) are thrown.
// options.plain: the set is checked as one cut by another program, against
// whatever side files are beside it; options.header: a set that reads both
// ways is checked as ours. details: every leftover of killed runs named;
// clean: those leftovers removed, each named.
int RunCheck(const std::string& firstPartPath, bool showProgress, const Fonctions::JoinOptions& options, bool details,
             bool clean);

} // namespace Dererezi
