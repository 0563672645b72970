// SPDX-License-Identifier: MIT
// What the user asked dererezi to do, read from its arguments.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Dererezi {

struct CommandLine {
    enum class Action { Help, Version, Split, Join, Check };

    Action action = Action::Help;
    std::string path;
    std::int32_t sizeKb = 1400;
    bool stats = false;
    bool noSideFile = false;     // split --no-sfv
    bool plain = false;          // --plain: a set of other programs, no header
    bool header = false;         // --header: a set that reads both ways is ours
    bool details = false;        // check --details: every leftover file by name
    bool clean = false;          // check --clean: the leftovers of killed runs removed
    std::string outputDirectory; // join --output DOSSIER: the rebuilt file goes there

    // Empty when the arguments make sense; otherwise what is wrong, in French.
    std::string error;

    static CommandLine Parse(const std::vector<std::string>& args);
};

} // namespace Dererezi
