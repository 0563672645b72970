// SPDX-License-Identifier: MIT
#include "format/fileheader.h"

#include <fonctions/errors.h>

namespace Fonctions {

// Reads part 1's header from an open file once, at construction; Require, count and hasSeparator
// then answer from that copy, refusing or declining when the file was too short.
FileHeader::FileHeader(File& file)
    : label_(file.label())
{
    // A short read, which ReadAt gives only at end of file, leaves the remaining bytes zero and
    // complete_ false.
    complete_ = file.ReadAt(0, reinterpret_cast<char*>(bytes_.data()), bytes_.size()) == bytes_.size();
}

const PartSet::Header& FileHeader::Require() const
{
    if (!complete_)
        throw EngineError(ErrorKind::DamagedSet,
                          "Le fichier " + Quoted(label_) + " est trop court pour contenir l'en-tête de " +
                              std::to_string(PartSet::kHeaderSize) + " octets.",
                          label_);
    return bytes_;
}

std::optional<int> FileHeader::count() const
{
    return complete_ ? PartSet::ParseCount(bytes_) : std::nullopt;
}

bool FileHeader::hasSeparator() const noexcept
{
    for (std::size_t i = 0; i < PartSet::kSeparatorSize; ++i)
        if (bytes_[PartSet::kSeparatorOffset + i] != ' ')
            return false;
    return complete_;
}

} // namespace Fonctions
