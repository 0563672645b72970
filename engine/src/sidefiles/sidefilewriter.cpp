// SPDX-License-Identifier: MIT
#include "sidefiles/sidefilewriter.h"

#include "checksums/crc32.h"
#include "platform/file.h"
#include "platform/fileerror.h"
#include <fonctions/errors.h>
#include <fonctions/partset.h>
#include "sidefiles/sfv.h"
#include "format/setnames.h"

#include <filesystem>

namespace Fonctions {

// In plain mode the Source line names the base, which is the source itself, since names are those
// of <source>.001.
SideFileWriter::SideFileWriter(bool enabled, const SetNames& names, int count, bool plain)
    : enabled_(enabled),
      sourceName_(plain ? names.base() : names.name()),
      plain_(plain),
      sidePath_(names.SidePath())
{
    const std::string sourcePath = plain ? names.directory() + names.base() : names.path();
    for (int k = 1; k <= count; ++k)
        partPaths_.push_back(names.Part(k));
    std::error_code ec;
    const auto fsSide = FsPath(sidePath_);
    // symlink_status counts a link, even a dangling one, as existing, while status follows it to
    // tell a folder. Both share ec, and neither error is thrown.
    const auto status = std::filesystem::symlink_status(fsSide, ec);
    const bool folder = std::filesystem::is_directory(std::filesystem::status(fsSide, ec));
    // A source named like its side file (film.sfv gives film.001 ... and
    // film.sfv) is neither replaced nor removed.
    const bool isSource =
        SplitPath(sidePath_, true) == sourceName_ || std::filesystem::equivalent(fsSide, FsPath(sourcePath), ec);
    // This is computed even when disabled, so the split still removes an older side file that no
    // new one replaces.
    replacesOlder_ = std::filesystem::exists(status) && !folder && !isSource;
    if (!enabled_)
        return;
    if (folder)
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le fichier de contrôle " + Quoted(sidePath_) +
                              " ne peut être écrit : un dossier porte ce nom.",
                          sidePath_);
    if (isSource)
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le fichier " + Quoted(sourcePath) +
                              " porte le nom du fichier de contrôle de ses parties : renommez-le, ou découpez-le "
                              "sans fichier de contrôle.",
                          sourcePath);
    for (const auto& path : partPaths_) {
        if (!Sfv::Listable(SplitPath(path, true)))
            throw EngineError(ErrorKind::InvalidArgument,
                              "Le nom de la partie " + Quoted(path) +
                                  " ne peut figurer dans un fichier de contrôle (saut de ligne) : renommez le "
                                  "fichier, ou découpez-le sans fichier de contrôle.",
                              sourcePath);
    }
    // Sized only when enabled. End indexes it by 0-based part.
    partCrcs_.resize(partPaths_.size());
}

std::uint32_t* SideFileWriter::Begin(std::size_t)
{
    if (!enabled_)
        return nullptr;
    // running_ is shared and the index is unused, so parts are hashed one at a time, each Begin
    // followed by its End before the next.
    running_ = 0;
    return &running_;
}

void SideFileWriter::End(std::size_t index, const unsigned char* header, std::size_t headerSize,
                         std::uint64_t dataBytes)
{
    if (!enabled_)
        return;
    // One pass over the data gives both CRCs: the part's own (header
    // first) and the source's, by combining.
    partCrcs_[index] = Crc32::Combine(Crc32::Update(0, header, headerSize), running_, dataBytes);
    sourceCrc_ = Crc32::Combine(sourceCrc_, running_, dataBytes);
    sourceBytes_ += dataBytes;
}

std::string SideFileWriter::Notice() const
{
    // Only the first part's name is tested.
    if (!enabled_ || partPaths_.empty() || Sfv::ReadableEverywhere(SplitPath(partPaths_.front(), true)))
        return {};
    return Sfv::ThisToolOnlyNotice(sidePath_, SplitPath(partPaths_.front(), true));
}

void SideFileWriter::Write(File& file) const
{
    std::vector<Sfv::Entry> entries;
    for (std::size_t i = 0; i < partPaths_.size(); ++i)
        entries.push_back({ SplitPath(partPaths_[i], true), partCrcs_[i] });
    const std::string text = Sfv::Format({ sourceName_, sourceBytes_, sourceCrc_, plain_ }, entries);
    // The whole text goes in one write at offset 0.
    file.WriteAt(0, text.data(), text.size());
}

} // namespace Fonctions
