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

// Open accepts a first-part name only if it ends with this suffix and is longer than it, so
// "film.avi.001" passes and a bare ".001" is refused.
constexpr std::string_view kFirstSuffix = ".001";

std::string PartLabel(const OpenedPart& p)
{
    return "La partie " + std::to_string(p.number) + " " + Quoted(p.path);
}

// The highest part number with something at its name.
int LastPresent(const SetNames& names)
{
    // Starting at 1 makes a set with no part 2 count as one part.
    int last = 1;
    // The scan does not stop at a gap. With .002 and .005 present the result is 5, and parts 3 and
    // 4 later become missing parts.
    for (int k = 2; k <= PartSet::kMaxParts; ++k) {
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as present. The
        // error_code form keeps a name that cannot be looked at from throwing, and only not_found
        // counts as absent.
        if (fs::symlink_status(FsPath(names.Part(k)), ec).type() != fs::file_type::not_found)
            last = k;
    }
    return last;
}

} // namespace

// Returns false on any EngineError from opening or reading, and also when the file is shorter than
// a header.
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

PlainSet PlainSet::Open(const std::string& firstPartPath)
{
    const std::string name = SplitPath(firstPartPath, true);
    // Only this check and the opening of part 1 throw from Open; every later failure becomes a
    // part's problem.
    if (name.size() <= kFirstSuffix.size() ||
        name.compare(name.size() - kFirstSuffix.size(), kFirstSuffix.size(), kFirstSuffix) != 0)
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom " + Quoted(name) +
                              " n'est pas celui de la première partie d'un jeu numéroté (nom.001).",
                          firstPartPath);
    PlainSet set(SetNames{ firstPartPath });
    OpenedPart first;
    first.number = 1;
    first.path = firstPartPath;
    first.file = File::OpenRead(firstPartPath);
    first.size = first.file->Size();
    PartSet::Header header{};
    // A part 1 shorter than the header leaves validHeader_ false and damagedHeader_ empty.
    if (first.file->ReadAt(0, reinterpret_cast<char*>(header.data()), header.size()) == header.size()) {
        set.validHeader_ = PartSet::ParseCount(header).has_value();
        const auto at = [&](std::size_t i) { return header[PartSet::kSeparatorOffset + i]; };
        // damagedHeader_ is filled only for a header that does not parse but has spaces at the two
        // separator bytes. The bytes are read as Windows-1252, re-encoded as UTF-8 and made
        // printable.
        if (!set.validHeader_ && at(0) == ' ' && at(1) == ' ')
            set.damagedHeader_ = Printable(Text::EncodeUtf8(
                Text::FromWindows1252(std::string_view(reinterpret_cast<const char*>(header.data()), header.size()))));
    }
    // Part 1 must be in parts_ first, because OpenOthers appends after it and JudgeLengths reads
    // parts_.front().
    set.parts_.push_back(std::move(first));
    set.OpenOthers();
    set.JudgeLengths();
    return set;
}

// Parts 2 .. the highest number present, each opened once; one missing in
// between is a problem of its own.
void PlainSet::OpenOthers()
{
    const int last = LastPresent(names_);
    // Every part stays open for the whole run, so a set of many parts needs the higher open-file
    // allowance.
    if (last > 1)
        AllowManyOpenFiles();
    for (int k = 2; k <= last; ++k) {
        OpenedPart part;
        part.number = k;
        part.path = names_.Part(k);
        try {
            part.file = File::OpenRead(part.path);
            part.size = part.file->Size();
        } catch (const EngineError& e) {
            // OpenRead's InvalidArgument (not a regular file) becomes DamagedSet, and other kinds
            // pass through. A missing part reads, for example, "Partie 3 sur 5 manquante".
            part.kind = e.kind() == ErrorKind::InvalidArgument ? ErrorKind::DamagedSet : e.kind();
            part.problem = e.kind() == ErrorKind::FileNotFound ? "Partie " + std::to_string(k) + " sur " +
                    std::to_string(last) + " manquante : " + Quoted(part.path) + "."
                : e.kind() == ErrorKind::InvalidArgument ? PartLabel(part) + " n'est pas un fichier ordinaire."
                                                         : e.what();
            // Later code skips parts whose file is empty, and their size stays 0.
            part.file.reset();
        }
        parts_.push_back(std::move(part));
    }
}

// Every part but the last holds part 1's size, the last 1 to that many.
void PlainSet::JudgeLengths()
{
    // With part 1 empty only part 1 gets a problem, since no other length can be judged against
    // zero.
    const std::uint64_t share = parts_.front().size;
    const std::size_t count = parts_.size();
    if (share == 0)
        parts_.front().problem = PartLabel(parts_.front()) + " est vide.";
    for (auto& p : parts_) {
        if (p.number == 1 || !p.problem.empty() || share == 0)
            continue;
        // Parts are numbered 1..count with no holes, so number == count marks the last. With share
        // 100, the sizes 100,100,40 pass, a middle part of 99 fails, and a last part of 0 or 150
        // fails.
        const bool last = static_cast<std::size_t>(p.number) == count;
        if (!last && p.size != share)
            p.problem = PartLabel(p) + " mesure " + std::to_string(p.size) + " octets au lieu des " +
                std::to_string(share) + " de la partie 1 : jeu endommagé ou incomplet.";
        else if (last && (p.size == 0 || p.size > share))
            p.problem = PartLabel(p) + ", la dernière, mesure " + std::to_string(p.size) +
                " octets, ce qui ne correspond pas à un jeu de parties de " + std::to_string(share) +
                " octets : jeu endommagé.";
    }
}

// Unopened parts add nothing, so a missing part makes the total smaller than the set.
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
    return problems;
}

// Throws with the first problem part's own kind and path, and returns normally when no part has a
// problem.
void PlainSet::RefuseFirstProblem() const
{
    for (const auto& p : parts_)
        if (!p.problem.empty())
            throw EngineError(p.kind, p.problem, p.path);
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
