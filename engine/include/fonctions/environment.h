// SPDX-License-Identifier: MIT
// What an operation runs on besides its files: how it copies and who
// watches its commit. A program leaves it as it is; whoever needs another
// behaviour (a test that slows the copy down, forces the portable copy or
// stops a commit at one of its steps) builds its own and hands it in
// through the operation's options.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace Fonctions {

struct Environment {
    // Read and write through a buffer even where the system can copy a
    // range itself.
    bool portableCopy = false;
    // A pause before each copy call, so that a watcher sees the copy at work.
    std::chrono::microseconds copyCallDelay{ 0 };
    // Called with the name of each step of a commit, before it is taken.
    std::function<void(const std::string& step)> commitStep{};
    // Digests taken as missing from the system's library, by the names
    // messages give them ("SHA3-256", "BLAKE2b"), on top of those it lacks:
    // what a list of them does where they cannot be computed.
    std::vector<std::string> missingDigests{};
};

} // namespace Fonctions
