// SPDX-License-Identifier: MIT
#include "sets/partverifier.h"

#include "checksums/crc32.h"
#include <fonctions/errors.h>
#include <fonctions/partset.h>
#include "sets/partopener.h"
#include "sidefiles/sfv.h"
#include "format/setnames.h"

namespace Fonctions {

PartVerifier::PartVerifier(const SetNames& names, int count)
    : sidePath_(names.SidePath())
{
    for (int k = 1; k <= count; ++k)
        partPaths_.push_back(names.Part(k));
    const auto listed = Sfv::Load(sidePath_);
    if (!listed)
        return;
    std::vector<std::uint32_t> crcs;
    for (std::size_t i = 0; i < partPaths_.size(); ++i) {
        const std::string name = SplitPath(partPaths_[i], true);
        const auto crc = Sfv::Find(*listed, name);
        if (!crc)
            throw EngineError(ErrorKind::DamagedSet, Sfv::NotListed(static_cast<int>(i + 1), partPaths_[i], sidePath_),
                              sidePath_);
        crcs.push_back(*crc);
    }
    expected_ = std::move(crcs);
}

std::uint32_t* PartVerifier::Begin(std::size_t index, const PartSet::Header& header)
{
    if (!expected_)
        return nullptr;
    crc_ = index == 0 ? Crc32::Update(0, header.data(), header.size()) : 0;
    return &crc_;
}

void PartVerifier::End(std::size_t index) const
{
    if (!expected_)
        return;
    const std::uint32_t want = (*expected_)[index];
    if (crc_ != want)
        throw EngineError(ErrorKind::DamagedSet,
                          PartLabel(static_cast<int>(index + 1), partPaths_[index]) +
                              " est endommagée : son CRC32 est " + Sfv::Hex(crc_) + " et le fichier de contrôle " +
                              Quoted(SplitPath(sidePath_, true)) + " donne " + Sfv::Hex(want) +
                              ". Récupérez cette partie à nouveau ; rien n'a été écrit.",
                          partPaths_[index]);
}

} // namespace Fonctions
