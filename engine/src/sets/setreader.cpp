// SPDX-License-Identifier: MIT
#include "sets/setreader.h"

#include "platform/fileerror.h"
#include <fonctions/errors.h>
#include "sets/lengthrule.h"

#include <algorithm>

namespace Fonctions {

namespace {

std::string PartLabel(const OpenedPart& p)
{
    return "La partie " + std::to_string(p.number) + " " + Quoted(p.path);
}

// A name that is not a first part's, when its header does not read: which
// part to give instead, or that the numbering is another program's.
std::optional<std::string> NotAFirstPart(const SetNames& names)
{
    const std::string& name = names.name();
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    const std::string digits = name.substr(dot + 1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        digits == "001")
        return std::nullopt;
    if (digits.size() == 3 && digits != "000")
        return Quoted(name) + " n'est pas la première partie d'un jeu (" + Quoted(name.substr(0, dot) + PartSuffix(1)) +
            ") : donnez la première partie.";
    return Quoted(name) + " n'est pas numérotée comme les parties de Qorvan Dererezi (nom.001, nom.002…).";
}

OpenedPart OpenPart(int number, const std::string& path)
{
    OpenedPart part;
    part.number = number;
    part.path = path;
    try {
        part.file = File::OpenRead(path);
        part.size = part.file->Size();
    } catch (const EngineError& e) {
        part.kind = e.kind();
        part.problem = e.kind() == ErrorKind::FileNotFound ? MissingPart(part.number, path)
            : e.kind() == ErrorKind::InvalidArgument       ? PartLabel(part) + " n'est pas un fichier ordinaire."
                                                           : e.what();
        if (e.kind() == ErrorKind::InvalidArgument)
            part.kind = ErrorKind::DamagedSet;
        part.file.reset();
    }
    return part;
}

std::uint64_t DataOf(const OpenedPart& p)
{
    return p.number == 1 ? p.size - std::min<std::uint64_t>(p.size, PartSet::kHeaderSize) : p.size;
}

} // namespace

std::string MissingPart(int number, const std::string& path)
{
    return "jeu incomplet : la partie " + std::to_string(number) + " est absente (" + Quoted(path) + ").";
}

PartSet::Header ReadHeader(File& firstPart)
{
    PartSet::Header header{};
    if (firstPart.ReadAt(0, reinterpret_cast<char*>(header.data()), header.size()) != header.size())
        throw EngineError(ErrorKind::DamagedSet,
                          "Le fichier " + Quoted(firstPart.label()) + " est trop court pour contenir l'en-tête de " +
                              std::to_string(PartSet::kHeaderSize) + " octets.",
                          firstPart.label());
    return header;
}

void JudgeLengths(std::vector<OpenedPart>& parts)
{
    for (auto& problem : JudgeLengths(parts, LengthRule{ .header = PartSet::kHeaderSize }))
        if (problem.index < parts.size())
            parts[problem.index].lengthProblem = problem.text;
}

SetReader::SetReader(const std::string& firstPartPath)
    : names_(FirstPartNames(firstPartPath))
{
    OpenedPart first;
    first.number = 1;
    first.path = firstPartPath;
    first.file = File::OpenRead(firstPartPath);
    first.size = first.file->Size();
    const PartSet::Header header = ReadHeader(*first.file);
    const PartSet::HeaderFields fields = PartSet::DecodeHeader(header);
    const auto count = PartSet::ParseCount(header);
    if (!count) {
        if (const auto notFirst = NotAFirstPart(names_))
            throw EngineError(ErrorKind::InvalidArgument, *notFirst, firstPartPath);
    }
    if (!count)
        throw EngineError(ErrorKind::TypeMismatch,
                          "Type incompatible : l'en-tête de " + Quoted(firstPartPath) + " annonce " +
                              Quoted(fields.countField) + " parties au lieu d'un nombre de 1 à " +
                              std::to_string(PartSet::kMaxParts) + ".",
                          firstPartPath);
    if (!SafeExtension(fields.extension))
        throw EngineError(ErrorKind::DamagedSet,
                          "L'en-tête de " + Quoted(firstPartPath) + " porte une extension invalide " +
                              Quoted(fields.extension) + ".",
                          firstPartPath);
    count_ = *count;
    extension_ = fields.extension;
    header_ = header;
    parts_.push_back(std::move(first));
}

void SetReader::OpenParts()
{
    AllowManyOpenFiles();
    for (int k = static_cast<int>(parts_.size()) + 1; k <= count_; ++k)
        parts_.push_back(OpenPart(k, names_.Part(k)));
    JudgeLengths(parts_);
}

void SetReader::RefuseFirstProblem(bool lengthsVouched) const
{
    for (const auto& p : parts_)
        if (!p.problem.empty())
            throw EngineError(p.kind, p.problem, p.path);
    if (lengthsVouched)
        return;
    for (const auto& p : parts_)
        if (!p.lengthProblem.empty())
            throw EngineError(ErrorKind::DamagedSet, p.lengthProblem, p.path);
}

std::uint64_t SetReader::DataBytes() const
{
    std::uint64_t total = 0;
    for (const auto& p : parts_)
        total += DataOf(p);
    return total;
}

} // namespace Fonctions
