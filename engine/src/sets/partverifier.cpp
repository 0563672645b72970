// SPDX-License-Identifier: MIT
#include "sets/partverifier.h"

#include "checksums/crc32.h"
#include <fonctions/errors.h>
#include <fonctions/partset.h>
#include "sets/partopener.h"
#include "sidefiles/sfv.h"
#include "format/setnames.h"

namespace Fonctions {

PartVerifier::PartVerifier(const SetNames& names, int count, const PartSet::Header& header)
    : sidePath_(names.SidePath()),
      header_(header)
{
    // The paths are numbered from 1 to count, so partPaths_[i] is part i+1.
    for (int k = 1; k <= count; ++k)
        partPaths_.push_back(names.Part(k));
    const auto listed = Sfv::Load(sidePath_);
    // With no side file, expected_ stays nullopt: active() is false and End reports every part
    // sound.
    if (!listed)
        return;
    std::vector<std::uint32_t> crcs;
    for (std::size_t i = 0; i < partPaths_.size(); ++i) {
        const std::string name = SplitPath(partPaths_[i], true);
        const auto crc = Sfv::Find(*listed, name);
        // Every part must be listed. The first part missing from the side file throws, so
        // expected_ is set only when it holds one CRC per part.
        if (!crc)
            throw EngineError(ErrorKind::DamagedSet, Sfv::NotListed(static_cast<int>(i + 1), partPaths_[i], sidePath_),
                              sidePath_);
        crcs.push_back(*crc);
    }
    expected_ = std::move(crcs);
    used_.push_back("CRC32 de chaque partie (" + Quoted(SplitPath(sidePath_, true)) + ")");
}

void PartVerifier::Begin(std::size_t index)
{
    // Part 1's CRC begins with the header, which the output does not hold.
    crc_ = index == 0 ? Crc32::Update(0, header_.data(), header_.size()) : 0;
}

void PartVerifier::Feed(const char* data, std::size_t size)
{
    // Update chains from the running value, so feeding a part in several buffers gives the same
    // CRC as feeding it in one.
    crc_ = Crc32::Update(crc_, data, size);
}

std::optional<std::string> PartVerifier::End(std::size_t index)
{
    if (!expected_)
        return std::nullopt;
    // index must be below count, since expected_ holds exactly count entries in part order.
    const std::uint32_t want = (*expected_)[index];
    if (crc_ == want)
        return std::nullopt;
    return PartLabel(static_cast<int>(index + 1), partPaths_[index]) + " est endommagée : son CRC32 est " +
        Sfv::Hex(crc_) + " et le fichier de contrôle " + Quoted(SplitPath(sidePath_, true)) + " donne " +
        Sfv::Hex(want) + ".";
}

} // namespace Fonctions
