// SPDX-License-Identifier: MIT
// What the engine asks of the program that calls it, and what it tells
// that program while and after it works. On its own so that the engine's
// lower layers (the copy's pace, the commit) need not see the operations.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Fonctions {

// How far an operation is, as the host hears it before each event pump.
struct ProgressInfo {
    std::uint64_t done = 0;  // data bytes copied so far
    std::uint64_t total = 0; // data bytes the operation copies in all
    int part = 0;            // the part being written (split) or read (join), from 1
    int partCount = 0;
};

// What an operation put on the disk, told once it is all there.
struct EngineResult {
    std::vector<std::string> files; // written: split, parts 1..N; join, the rebuilt file
    std::vector<std::string> read;  // split: the source; join: parts 1..N
    std::uint64_t dataBytes = 0;    // the source's (or the rebuilt file's) length
    // A join: what the content was verified with, one line each ("CRC32
    // de chaque partie (« film.sfv »)"); empty when no side file was there.
    std::vector<std::string> checks;
    // Lists that could not be checked, one each, saying why ("« film.avi.b2 »
    // donne des empreintes BLAKE2b, que ce système ne sait pas calculer").
    std::vector<std::string> unchecked;
};

// What the engine asks of the program that calls it.
class EngineHost {
public:
    virtual ~EngineHost() = default;
    // Lets the user interface process its pending events once.
    virtual void PumpEvents() = 0;
    // Shows a modal box with an OK button and the information icon and
    // returns once it is dismissed. Texts are UTF-8.
    virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
    // Called just before each PumpEvents(). Optional.
    virtual void Progress(const ProgressInfo& progress) { (void)progress; }
    // Asked right after each PumpEvents(): true stops the operation at its
    // next chunk. Everything it wrote is removed, every older file is left
    // as it was, and it throws EngineError with ErrorKind::Cancelled: that
    // exception is the sign that the cancel was honoured. An operation
    // returns normally only when its files are in place, which a cancel
    // asked too late (after the last pump) does not undo.
    // May read a flag set from another thread or a signal handler.
    virtual bool CancelRequested() { return false; }
    // Tells the user something besides the operation's own work: that it
    // put back a set a crash left half-replaced (before it goes on), or
    // what to know of a finished set (after Finished()). A box by default.
    virtual void Notice(const std::string& text) { ShowMessage(text, "Qorvan Dererezi"); }
    // Called once the files are on the disk, just before the completion
    // box. Optional.
    virtual void Finished(const EngineResult& result) { (void)result; }
};

} // namespace Fonctions
