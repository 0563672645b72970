// SPDX-License-Identifier: MIT
// The split's side of the side file: gathers each part's CRC-32 as the
// copy moves its bytes, then writes <dir><base>.sfv into a temporary of the
// split's transaction, which publishes it with the new set.
#pragma once

#include "platform/file.h"
#include "format/setnames.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Fonctions {

class SideFileWriter {
public:
    // names: the source's; count: the new set's parts.
    // Refuses (EngineError naming the source) what cannot be written: a
    // part name that cannot stand on a line of the file, a side file that
    // would land on the source itself or on a folder. Disabled, it checks
    // and computes nothing.
    // plain: names are those of <source>.001, and the source is the base.
    SideFileWriter(bool enabled, const SetNames& names, int count, bool plain = false);

    bool enabled() const noexcept { return enabled_; }
    const std::string& sidePath() const noexcept { return sidePath_; }
    // Whether an older side file is there to go with the older set (never
    // the source itself, nor a folder of that name).
    bool replacesOlder() const noexcept { return replacesOlder_; }

    // The CRC for the copy of part index's data to extend; nullptr when
    // disabled. End() takes the header the first part starts with (empty
    // for the others) and how many data bytes were copied.
    std::uint32_t* Begin(std::size_t index);
    void End(std::size_t index, const unsigned char* header, std::size_t headerSize, std::uint64_t dataBytes);

    // Writes the whole file into file, once every part is copied.
    void Write(File& file) const;

    // The side file's permissions, from the parts': a list of CRCs is never
    // a program, whatever the source was.
    static std::uint32_t FileMode(std::uint32_t partMode) { return partMode & ~std::uint32_t{ 0111 }; }

    // What the user should know of the side file written (empty: nothing):
    // which verifiers cannot read it.
    std::string Notice() const;

private:
    bool enabled_;
    bool replacesOlder_ = false;
    std::string sourceName_;
    bool plain_ = false;
    std::vector<std::string> partPaths_;
    std::string sidePath_;
    std::vector<std::uint32_t> partCrcs_;
    std::uint32_t running_ = 0;   // the data of the part being copied
    std::uint32_t sourceCrc_ = 0; // the data of every part so far
    std::uint64_t sourceBytes_ = 0;
};

} // namespace Fonctions
