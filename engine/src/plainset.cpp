// SPDX-License-Identifier: MIT
#include "plainset.h"

#include "file.h"
#include "fileerror.h"
#include "partset.h"
#include "text.h"

#include <filesystem>

namespace Fonctions {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFirstSuffix = ".001";

// The size of the regular file at path; nullopt when nothing or something
// else is there.
std::optional<std::uint64_t> RegularSize(const std::string& path)
{
    std::error_code ec;
    const auto status = fs::status(FsPath(path), ec);
    if (!fs::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory)
            throw FileError(ec, FileAction::Inspect, path);
        return std::nullopt;
    }
    if (!fs::is_regular_file(status))
        return std::nullopt;
    const std::uint64_t size = fs::file_size(FsPath(path), ec);
    if (ec)
        throw FileError(ec, FileAction::Inspect, path);
    return size;
}

} // namespace

std::string PlainOutputName(const std::string& base)
{
    const std::size_t dot = base.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return base + "_Qorvan";
    return base.substr(0, dot) + "_Qorvan" + base.substr(dot);
}

PlainSet PlainSet::Scan(const std::string& firstPartPath)
{
    PlainSet set;
    set.directory_ = SplitPath(firstPartPath, false);
    const std::string name = SplitPath(firstPartPath, true);
    if (name.size() <= kFirstSuffix.size() || name.compare(name.size() - kFirstSuffix.size(), kFirstSuffix.size(),
                                                           kFirstSuffix) != 0)
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom " + Quoted(name) +
                              " n'est pas celui de la première partie d'un jeu numéroté (nom.001).",
                          firstPartPath);
    set.base_ = name.substr(0, name.size() - kFirstSuffix.size());
    if (!Text::DecodeUtf8(set.base_))
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom du fichier " + Quoted(firstPartPath) + " n'est pas un texte UTF-8 valide.",
                          firstPartPath);

    File first = File::OpenRead(firstPartPath);
    PartSet::Header header{};
    if (first.ReadAt(0, reinterpret_cast<char*>(header.data()), header.size()) == header.size()) {
        set.validHeader_ = PartSet::ParseCount(header).has_value();
        const auto at = [&](std::size_t i) { return header[PartSet::kSeparatorOffset + i]; };
        if (!set.validHeader_ && at(0) == ' ' && at(1) == ' ')
            set.damagedHeader_ = Printable(Text::EncodeUtf8(Text::FromWindows1252(
                std::string_view(reinterpret_cast<const char*>(header.data()), header.size()))));
    }
    first.Close();
    set.ScanParts();
    set.CheckSizes();
    return set;
}

// Parts 1 .. the highest number present; those missing in between stay
// without a size.
void PlainSet::ScanParts()
{
    std::vector<Part> found;
    int last = 0;
    for (int k = 1; k <= PartSet::kMaxParts; ++k) {
        Part part{directory_ + base_ + PartSuffix(k), std::nullopt};
        part.size = RegularSize(part.path);
        if (part.size)
            last = k;
        else if (k == 1)
            throw EngineError(ErrorKind::DamagedSet,
                              "La partie 1 " + Quoted(part.path) + " n'est pas un fichier ordinaire.", part.path);
        found.push_back(std::move(part));
    }
    found.resize(static_cast<std::size_t>(last));
    parts_ = std::move(found);
}

void PlainSet::CheckSizes()
{
    const std::uint64_t share = *parts_[0].size;
    const int count = partCount();
    const auto problem = [&](int k, const std::string& text) {
        problems_.push_back({k, parts_[static_cast<std::size_t>(k - 1)].path, text});
    };
    if (share == 0)
        problem(1, "La partie 1 " + Quoted(parts_[0].path) + " est vide.");
    for (int k = 1; k <= count; ++k) {
        const Part& part = parts_[static_cast<std::size_t>(k - 1)];
        const std::string label = "La partie " + std::to_string(k) + " " + Quoted(part.path);
        if (!part.size) {
            std::error_code ec;
            problem(k, fs::exists(FsPath(part.path), ec)
                           ? label + " n'est pas un fichier ordinaire."
                           : "Partie " + std::to_string(k) + " sur " + std::to_string(count) +
                                 " manquante : " + Quoted(part.path) + ".");
            continue;
        }
        size_ += *part.size;
        if (k == 1 || share == 0)
            continue;
        if (k < count && *part.size != share)
            problem(k, label + " mesure " + std::to_string(*part.size) + " octets au lieu des " +
                           std::to_string(share) + " de la partie 1 : jeu endommagé ou incomplet.");
        else if (k == count && (*part.size == 0 || *part.size > share))
            problem(k, label + ", la dernière, mesure " + std::to_string(*part.size) +
                           " octets, ce qui ne correspond pas à un jeu de parties de " + std::to_string(share) +
                           " octets : jeu endommagé.");
    }
}

std::string PlainSet::OutputPath() const
{
    const std::string plain = directory_ + base_;
    // Anything at that name, or a name that cannot be looked at, is kept.
    std::error_code ec;
    if (fs::symlink_status(FsPath(plain), ec).type() == fs::file_type::not_found)
        return plain;
    return directory_ + PlainOutputName(base_);
}

} // namespace Fonctions
