// SPDX-License-Identifier: MIT
#include "sets/plainset.h"

#include "platform/file.h"
#include "platform/fileerror.h"
#include <fonctions/partset.h>
#include "base/text.h"

#include <algorithm>

#include <filesystem>

namespace Fonctions {

namespace {

namespace fs = std::filesystem;

std::string PartLabel(const OpenedPart& p)
{
    return "La partie " + std::to_string(p.number) + " " + Quoted(p.path);
}

// The part's problem when it cannot be opened.
void Unreadable(OpenedPart& part, const EngineError& e)
{
    part.kind = e.kind() == ErrorKind::InvalidArgument || e.kind() == ErrorKind::FileNotFound ? ErrorKind::DamagedSet
                                                                                              : e.kind();
    part.problem = e.kind() == ErrorKind::FileNotFound ? MissingPart(part.number, part.path)
        : e.kind() == ErrorKind::InvalidArgument       ? PartLabel(part) + " n'est pas un fichier ordinaire."
                                                       : e.what();
    part.file.reset();
}

} // namespace

bool StartsWithValidHeader(const std::string& path)
{
    try {
        File first = File::OpenRead(path);
        PartSet::Header header{};
        return first.ReadAt(0, reinterpret_cast<char*>(header.data()), header.size()) == header.size() &&
            PartSet::ParseCount(header).has_value();
    } catch (const EngineError&) {
        return false;
    }
}

namespace {

PlainNumbering NumberingOf(const std::string& path)
{
    const auto numbering = PlainNumbering::Of(path);
    if (!numbering || numbering->stem().empty())
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom " + Quoted(SplitPath(path, true)) +
                              " n'est pas celui d'une partie d'un jeu numéroté (nom.001, nom.01, nom.0001…).",
                          path);
    return *numbering;
}

} // namespace

SetNames PlainSetNames(const std::string& partPath)
{
    const PlainNumbering numbering = NumberingOf(partPath);
    return SetNames(numbering.directory() + numbering.stem() + PartSuffix(1));
}

PlainSet PlainSet::Open(const std::string& path)
{
    const std::optional<PlainNumbering> numbering = NumberingOf(path);
    PlainSet set(SetNames{ numbering->directory() + numbering->stem() + PartSuffix(1) }, *numbering);
    OpenedPart first;
    first.number = 1;
    first.path = numbering->Path(numbering->first());
    try {
        first.file = File::OpenRead(first.path);
    } catch (const EngineError& e) {
        if (e.kind() == ErrorKind::FileNotFound)
            throw EngineError(ErrorKind::DamagedSet, MissingPart(1, first.path), first.path);
        throw;
    }
    first.size = first.file->Size();
    PartSet::Header header{};
    if (first.file->ReadAt(0, reinterpret_cast<char*>(header.data()), header.size()) == header.size()) {
        set.validHeader_ = PartSet::ParseCount(header).has_value();
        const auto at = [&](std::size_t i) { return header[PartSet::kSeparatorOffset + i]; };
        if (!set.validHeader_ && at(0) == ' ' && at(1) == ' ')
            set.damagedHeader_ = Printable(Text::EncodeUtf8(
                Text::FromWindows1252(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()))));
    }
    set.parts_.push_back(std::move(first));
    set.OpenOthers(numbering->Present());
    for (auto& problem : JudgeLengths(
             set.parts_, { .header = 0, .lastMayBeLonger = true, .sizesMayVary = true, .countUnknown = true })) {
        if (problem.index == LengthProblem::kWholeSet)
            set.lengthProblems_.push_back({ 0, set.names_.directory() + set.base(), problem.text });
        else
            set.lengthProblems_.push_back(
                { set.parts_[problem.index].number, set.parts_[problem.index].path, problem.text });
    }
    return set;
}

// The parts after the first up to the highest number present, each opened
// once; a run of missing ones is named once, at its start.
void PlainSet::OpenOthers(const std::vector<std::int64_t>& present)
{
    if (present.size() > 1)
        AllowManyOpenFiles();
    const std::int64_t first = numbering_.first();
    const std::int64_t last = present.empty() ? first : std::max(first, present.back());
    auto next = present.begin();
    for (std::int64_t n = first + 1; n <= last; ++n) {
        while (next != present.end() && *next < n)
            ++next;
        OpenedPart part;
        part.number = static_cast<int>(n - first + 1);
        part.path = numbering_.Path(n);
        if (next != present.end() && *next == n) {
            try {
                part.file = File::OpenRead(part.path);
                part.size = part.file->Size();
            } catch (const EngineError& e) {
                Unreadable(part, e);
            }
        } else if (parts_.back().file || !parts_.back().problem.empty()) {
            // The first of a run of missing parts speaks for the run.
            const std::int64_t end = next == present.end() ? last : *next - 1;
            part.problem = end == n ? MissingPart(part.number, part.path)
                                    : "jeu incomplet : les parties " + std::to_string(part.number) + " à " +
                    std::to_string(end - first + 1) + " sont absentes (" + Quoted(part.path) + " à " +
                    Quoted(numbering_.Name(end)) + ").";
        }
        parts_.push_back(std::move(part));
    }
}

std::uint64_t PlainSet::size() const
{
    std::uint64_t total = 0;
    for (const auto& p : parts_)
        total += p.file ? p.size : 0;
    return total;
}

std::vector<PartProblem> PlainSet::Problems() const
{
    std::vector<PartProblem> problems;
    for (const auto& p : parts_)
        if (!p.problem.empty())
            problems.push_back({ p.number, p.path, p.problem });
    problems.insert(problems.end(), lengthProblems_.begin(), lengthProblems_.end());
    std::stable_sort(problems.begin(), problems.end(),
                     [](const PartProblem& a, const PartProblem& b) { return a.part < b.part; });
    return problems;
}

void PlainSet::RefuseFirstProblem(bool lengthsVouched) const
{
    for (const auto& p : parts_)
        if (!p.problem.empty())
            throw EngineError(p.kind, p.problem, p.path);
    if (!lengthsVouched && !lengthProblems_.empty())
        throw EngineError(ErrorKind::DamagedSet, lengthProblems_.front().description, lengthProblems_.front().path);
}

std::string PlainSet::OutputPath() const
{
    const std::string plain = names_.directory() + names_.base();
    // Anything at that name, or a name that cannot be looked at, is kept.
    std::error_code ec;
    if (fs::symlink_status(FsPath(plain), ec).type() == fs::file_type::not_found)
        return plain;
    return names_.directory() + names_.PlainOutputName();
}

} // namespace Fonctions
