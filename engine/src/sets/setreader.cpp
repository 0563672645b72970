// SPDX-License-Identifier: MIT
#include "sets/setreader.h"

#include <fonctions/errors.h>
#include "format/fileheader.h"
#include "format/partlengths.h"
#include "platform/file.h"
#include "sets/lengthrule.h"

#include <algorithm>
#include <optional>

namespace Fonctions {

namespace {

// A name that is not a first part's, when its header does not read: which
// part to give instead, or that the numbering is another program's.
std::optional<std::string> NotAFirstPart(const SetNames& names)
{
    const std::string& name = names.name();
    // Only the text after the last dot is looked at. A leading dot, as in ".002", is not taken as
    // a numbered name.
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    const std::string digits = name.substr(dot + 1);
    // A suffix that is not all digits, or is "001", is left to the header error.
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        digits == "001")
        return std::nullopt;
    // Three digits other than "000" look like our numbering: "film.002" points to "film" plus
    // PartSuffix(1). Anything else, such as "film.0002" or "film.000", is another program's
    // numbering.
    if (digits.size() == 3 && digits != "000")
        return Quoted(name) + " n'est pas la première partie d'un jeu (" + Quoted(name.substr(0, dot) + PartSuffix(1)) +
            ") : donnez la première partie.";
    return Quoted(name) + " n'est pas numérotée comme les parties de Qorvan Dererezi (nom.001, nom.002…).";
}

} // namespace

SetReader::SetReader(const std::string& firstPartPath)
    : SetReader(FirstPartNames(firstPartPath))
{
}

SetReader::SetReader(SetNames names)
    : names_(std::move(names))
{
    const std::string& firstPartPath = names_.path();
    // Part 1 is opened and its header required before anything else. That is how a missing part 1
    // or a short header is refused ahead of the count and extension checks.
    OpenedPart first = OpenPart(1, firstPartPath);
    const FileHeader header(*first.file);
    header.Require();
    const PartSet::HeaderFields fields = header.fields();
    const auto count = header.count();
    // A name that is not a first part's is blamed only when the count does not read. In that case
    // it is refused with InvalidArgument before the TypeMismatch below.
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
    header_ = header.bytes();
    // Part 1 stays as parts_[0]. OpenParts starts from parts_.size() + 1, so it never reopens it.
    parts_.push_back(std::move(first));
}

void SetReader::OpenParts()
{
    AllowManyOpenFiles();
    // Parts 2 to count are opened in order, and each one is stored at index k - 1.
    for (int k = static_cast<int>(parts_.size()) + 1; k <= count_; ++k)
        parts_.push_back(TryOpenPart(k, names_.Part(k), ErrorKind::FileNotFound));
    // Our rule never blames the set as a whole: every problem is a part's.
    for (auto& problem : JudgeLengths(parts_, LengthRule{ .header = PartLengths::Ours().header() }, {}))
        if (problem.part >= 1)
            parts_[static_cast<std::size_t>(problem.part - 1)].lengthProblem = std::move(problem.description);
}

void SetReader::RefuseFirstProblem(bool lengthsVouched) const
{
    // Unreadable parts are refused even when the lengths are vouched for. Only the length check is
    // skipped.
    RefuseUnreadable(parts_);
    if (lengthsVouched)
        return;
    // Lengths are checked in part order, so the lowest-numbered part with a problem is the one
    // thrown.
    for (const auto& p : parts_)
        if (!p.lengthProblem.empty())
            throw EngineError(ErrorKind::DamagedSet, p.lengthProblem, p.path);
}

std::uint64_t SetReader::DataBytes() const
{
    std::uint64_t total = 0;
    // The index is 0-based here: i = 0 is part 1, the part whose header PartLengths leaves out.
    for (std::size_t i = 0; i < parts_.size(); ++i)
        total += PartLengths::Ours().Data(i, parts_[i].size);
    return total;
}

} // namespace Fonctions
