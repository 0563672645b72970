// SPDX-License-Identifier: MIT
#include "sets/plainset.h"

#include "base/text.h"
#include "format/fileheader.h"
#include "format/partlengths.h"
#include "platform/file.h"
#include "sets/lengthrule.h"
#include "sets/plainverifier.h"

#include <algorithm>
#include <filesystem>

namespace Fonctions {

namespace {

namespace fs = std::filesystem;

PlainNumbering NumberingOf(const std::string& path)
{
    const auto numbering = PlainNumbering::Of(path);
    // A name PlainNumbering cannot read, or one whose stem is empty, is refused as
    // InvalidArgument.
    if (!numbering || numbering->stem().empty())
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom " + Quoted(SplitPath(path, true)) +
                              " n'est pas celui d'une partie d'un jeu numéroté (nom.001, nom.01, nom.0001…).",
                          path);
    return *numbering;
}

// Pieces numbered in another width than the given one's: no set's.
void RefuseOddWidths(const PlainNumbering& numbering)
{
    const auto odd = numbering.OddWidths();
    if (odd.empty())
        return;
    std::string names;
    for (const auto& name : odd)
        names += (names.empty() ? "" : ", ") + Quoted(name);
    // The path reported is the first odd piece in the set's directory, and the verb agrees with
    // how many pieces are odd.
    throw EngineError(ErrorKind::DamagedSet,
                      "Les parties de " + Quoted(numbering.stem()) +
                          " ne sont pas toutes numérotées de la même façon : " + names +
                          (odd.size() > 1 ? " ont" : " a") + " un autre nombre de chiffres que " +
                          Quoted(numbering.Name(numbering.first())) +
                          ". Rien n'a été écrit : renommez les parties du jeu pour qu'elles aient toutes le même "
                          "nombre de chiffres, ou mettez à part les fichiers qui n'en sont pas.",
                      numbering.directory() + odd.front());
}

// A piece 0 beside a set given from another piece is of the set only when
// a list says so, or when the user gave it: an older split's leftover
// would otherwise come first. nullopt: the numbering as it is, or from 1.
std::optional<PlainNumbering> ProvenFirstOrNot(const PlainNumbering& numbering, const std::string& path)
{
    // The numbering is kept as it is when it does not start at 0, or when the user gave piece 0
    // itself. For example, given film.avi.003 beside film.avi.000, first() is 0 and the number
    // given is 3, so a list has to decide.
    if (numbering.first() != 0 || numbering.NumberOf(SplitPath(path, true)) == 0)
        return numbering;
    if (ListedBeside(numbering.directory(), numbering.stem(), numbering.Name(0)))
        return numbering;
    // Piece 0 is tested before piece 1, so a list naming both keeps piece 0. A list naming only
    // piece 1 drops piece 0 and starts the set at 1.
    if (ListedBeside(numbering.directory(), numbering.stem(), numbering.Name(1)))
        return numbering.StartingAt(1);
    return std::nullopt;
}

PlainNumbering ProvenFirst(const PlainNumbering& numbering, const std::string& path)
{
    if (auto proven = ProvenFirstOrNot(numbering, path))
        return *proven;
    const std::string zero = numbering.Name(0);
    throw EngineError(ErrorKind::InvalidArgument,
                      Quoted(zero) + " est là, avant " + Quoted(numbering.Name(1)) +
                          ", et aucun fichier de contrôle ne dit qu'il est de ce jeu : rien n'a été écrit. S'il en est "
                          "la première partie, donnez " +
                          Quoted(zero) + " ; sinon, mettez-le à part.",
                      numbering.Path(0));
}

SetNames NamesOf(const PlainNumbering& numbering)
{
    // The names are those of part 1 with our own suffix, whatever width the plain pieces use.
    return SetNames(numbering.directory() + numbering.stem() + PartSuffix(1));
}

} // namespace

std::optional<std::string> UnprovenFirstPiece(const std::string& path)
{
    const auto numbering = PlainNumbering::Of(path);
    // An unnumbered name gives nullopt here rather than an error; PlainSetNames and Open do the
    // refusing.
    if (!numbering || numbering->stem().empty() || ProvenFirstOrNot(*numbering, path))
        return std::nullopt;
    return numbering->Path(0);
}

SetNames PlainSetNames(const std::string& partPath)
{
    return NamesOf(NumberingOf(partPath));
}

PlainSet PlainSet::Open(const std::string& path)
{
    // The first piece is settled before widths are judged, so the width check sees the numbering
    // as it will actually be read, perhaps starting at 1.
    const PlainNumbering numbering = ProvenFirst(NumberingOf(path), path);
    RefuseOddWidths(numbering);
    PlainSet set(NamesOf(numbering), numbering);
    set.OpenFirst(numbering.Path(numbering.first()));
    // Present() is used as ascending: back() is taken as the highest number, and OpenOthers only
    // moves its iterator forward.
    set.OpenOthers(numbering.Present());
    // Length problems are kept apart rather than thrown, because a list of sums can vouch for the
    // lengths. Problems about the whole set are reported at <dir><base>.
    set.lengthProblems_ = JudgeLengths(set.parts_,
                                       { .header = PartLengths::Plain().header(),
                                         .lastMayBeLonger = true,
                                         .sizesMayVary = true,
                                         .countUnknown = true },
                                       set.names_.directory() + set.base());
    return set;
}

// Part 1, whose first bytes tell whether the set is one of ours after all.
void PlainSet::OpenFirst(const std::string& path)
{
    OpenedPart first;
    try {
        first = OpenPart(1, path);
    } catch (const EngineError& e) {
        // A missing first part is thrown as a damaged set, not recorded. Every other error is
        // rethrown unchanged.
        if (e.kind() == ErrorKind::FileNotFound)
            throw EngineError(ErrorKind::DamagedSet, MissingPart(1, path), path);
        throw;
    }
    const FileHeader header(*first.file);
    // The header is kept only when it fails to read but still has its separator. Its bytes are
    // decoded as Windows-1252, then re-encoded as UTF-8 and made printable.
    if (!header.reads() && header.hasSeparator())
        damagedHeader_ = Printable(Text::EncodeUtf8(Text::FromWindows1252(
            std::string_view(reinterpret_cast<const char*>(header.bytes().data()), header.bytes().size()))));
    parts_.push_back(std::move(first));
}

// The parts after the first up to the highest number present, each opened
// once; a run of missing ones is named once, at its start.
void PlainSet::OpenOthers(const std::vector<std::int64_t>& present)
{
    // Every part stays open until the join ends, so many parts may be open at once.
    if (present.size() > 1)
        AllowManyOpenFiles();
    const std::int64_t first = numbering_.first();
    // last is never below first, so with no other number present the loop adds nothing.
    const std::int64_t last = present.empty() ? first : std::max(first, present.back());
    auto next = present.begin();
    for (std::int64_t n = first + 1; n <= last; ++n) {
        while (next != present.end() && *next < n)
            ++next;
        OpenedPart part;
        // Parts are numbered from 1 whatever the first piece. For example, with first 0 and n 2,
        // this is part 3.
        part.number = static_cast<int>(n - first + 1);
        part.path = numbering_.Path(n);
        if (next != present.end() && *next == n) {
            part = TryOpenPart(part.number, part.path, ErrorKind::DamagedSet);
        } else if (parts_.back().file || !parts_.back().problem.empty()) {
            // The first of a run of missing parts speaks for the run.
            const std::int64_t end = next == present.end() ? last : *next - 1;
            // Worked example: first is 1 and present is {1,2,5}. At n 3, next points at 5, so end
            // is 4 and part 3 says "parties 3 à 4". Part 4 then stays silent, and part 5 is
            // opened.
            part.problem = end == n ? MissingPart(part.number, part.path)
                                    : "jeu incomplet : les parties " + std::to_string(part.number) + " à " +
                    std::to_string(end - first + 1) + " sont absentes (" + Quoted(part.path) + " à " +
                    Quoted(numbering_.Name(end)) + ").";
        }
        // Every number from first to last gets an entry, so parts_[i] is part i+1.
        parts_.push_back(std::move(part));
    }
}

std::uint64_t PlainSet::size() const
{
    std::uint64_t total = 0;
    for (std::size_t i = 0; i < parts_.size(); ++i)
        total += parts_[i].file ? PartLengths::Plain().Data(i, parts_[i].size) : 0;
    return total;
}

std::vector<PartProblem> PlainSet::Problems() const
{
    std::vector<PartProblem> problems;
    for (const auto& p : parts_)
        if (!p.problem.empty())
            problems.push_back({ p.number, p.path, p.problem });
    problems.insert(problems.end(), lengthProblems_.begin(), lengthProblems_.end());
    // Sorting is stable, so within one part the open problems stay ahead of the length problems.
    // Part 0, the set as a whole, sorts first.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const PartProblem& a, const PartProblem& b) { return a.part < b.part; });
    return problems;
}

void PlainSet::RefuseFirstProblem(bool lengthsVouched) const
{
    // Unreadable parts are refused before any length problem, and lengthsVouched skips only the
    // latter.
    RefuseUnreadable(parts_);
    if (!lengthsVouched && !lengthProblems_.empty())
        throw EngineError(ErrorKind::DamagedSet, lengthProblems_.front().description, lengthProblems_.front().path);
}

std::string PlainSet::OutputPath() const
{
    const std::string plain = names_.directory() + names_.base();
    // Anything at that name, or a name that cannot be looked at, is kept.
    std::error_code ec;
    // symlink_status does not follow links, so even a dangling link counts as taken. When an error
    // makes the type anything but not_found, the alternative name is used.
    if (fs::symlink_status(FsPath(plain), ec).type() == fs::file_type::not_found)
        return plain;
    return names_.directory() + names_.PlainOutputName();
}

} // namespace Fonctions
