// SPDX-License-Identifier: MIT
#include "setreader.h"

#include "fileerror.h"
#include "fonctions.h"

#include <algorithm>

namespace Fonctions {

namespace {

// Builds the French prefix "La partie <number> <quoted path>" that opens each message about a
// single part.
std::string PartLabel(const OpenedPart& p)
{
    return "La partie " + std::to_string(p.number) + " " + Quoted(p.path);
}

// Never lets an EngineError escape. The failure is stored in kind and problem instead, so that
// every part of the set can be opened and judged before any one is refused.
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
        // A missing file gets its own message. A path that exists but is not an ordinary file gets
        // another. Any other failure keeps the error's own text.
        part.problem = e.kind() == ErrorKind::FileNotFound ? PartLabel(part) + " est manquante."
            : e.kind() == ErrorKind::InvalidArgument       ? PartLabel(part) + " n'est pas un fichier ordinaire."
                                                           : e.what();
        // A path that is not an ordinary file is reported as a damaged set rather than as a bad
        // argument.
        if (e.kind() == ErrorKind::InvalidArgument)
            part.kind = ErrorKind::DamagedSet;
        // The file is dropped even when only Size() failed. Later code treats a part without a
        // file as one that did not open.
        part.file.reset();
    }
    return part;
}

std::uint64_t DataOf(const OpenedPart& p)
{
    // Only part 1 carries the header, so its data is its size less kHeaderSize. The min clamps
    // this to 0: a part 1 shorter than the header yields 0 instead of wrapping around.
    return p.number == 1 ? p.size - std::min<std::uint64_t>(p.size, PartSet::kHeaderSize) : p.size;
}

// The data bytes every full part holds: part 1's, unless part 1 alone
// disagrees with parts 2 .. N-1.
std::uint64_t FullShare(const std::vector<OpenedPart>& parts, bool& firstIsOdd)
{
    const std::uint64_t first = DataOf(parts[0]);
    firstIsOdd = false;
    // With one or two parts there is no middle part to compare with. Part 1's data is the share,
    // and part 1 is odd only when it holds no data.
    if (parts.size() < 3) {
        firstIsOdd = first == 0;
        return first;
    }
    const std::uint64_t second = parts[1].size;
    // Middle parts have no header, so their raw size is compared. Every middle part must be open
    // and have part 2's size.
    const bool agree = std::all_of(parts.begin() + 1, parts.end() - 1,
                                   [&](const OpenedPart& p) { return p.file && p.size == second; });
    // Example: part 1 holds 90 data bytes and parts 2 and 3 hold 100 each in a four-part set. The
    // middle parts agree and 100 differs from 90, so part 1 is odd and the share becomes 100. If
    // the middle parts disagree, part 1's data stays the share.
    firstIsOdd = first == 0 || (agree && second != first);
    return firstIsOdd && agree ? second : first;
}

} // namespace

PartSet::Header ReadHeader(File& firstPart)
{
    PartSet::Header header{};
    // Anything short of a full header, including an empty file, is refused as a damaged set.
    if (firstPart.ReadAt(0, reinterpret_cast<char*>(header.data()), header.size()) != header.size())
        throw EngineError(ErrorKind::DamagedSet,
                          "Le fichier " + Quoted(firstPart.label()) + " est trop court pour contenir l'en-tête de " +
                              std::to_string(PartSet::kHeaderSize) + " octets.",
                          firstPart.label());
    return header;
}

void JudgeLengths(std::vector<OpenedPart>& parts)
{
    // The share comes from part 1, so nothing is judged when part 1 did not open.
    if (parts.empty() || !parts[0].file)
        return;
    bool firstIsOdd = false;
    const std::uint64_t share = FullShare(parts, firstIsOdd);
    const std::size_t count = parts.size();
    for (auto& p : parts) {
        // Parts that failed to open, or already carry a problem, keep their first problem.
        if (!p.problem.empty() || !p.file)
            continue;
        const std::uint64_t data = DataOf(p);
        // Part 1 is judged only against the set: it is either empty or odd. It is never compared
        // with the share, which may be its own data.
        if (p.number == 1) {
            if (data == 0)
                p.problem = PartLabel(p) + " ne contient aucune donnée après l'en-tête.";
            else if (firstIsOdd)
                p.problem = PartLabel(p) + " mesure " + std::to_string(p.size) + " octets, alors que les parties 2 à " +
                    std::to_string(count - 1) + " en contiennent " + std::to_string(share) +
                    " (plus l'en-tête pour elle)\u00A0: elle a été tronquée ou remplacée.";
            continue;
        }
        // The last part is recognised by its number, so parts must be numbered 1 to count.
        const bool last = static_cast<std::size_t>(p.number) == count;
        // A share of 0 flags only empty parts. Otherwise middle parts must hold exactly the share,
        // and the last part must hold 1 to share bytes. Example: with a share of 100, a last part
        // of 120 or of 0 is flagged, and one of 60 passes.
        if (share == 0 ? data == 0 : last ? (data == 0 || data > share) : data != share)
            p.problem = PartLabel(p) + " mesure " + std::to_string(p.size) +
                " octets, ce qui ne correspond pas à un jeu de parties de " + std::to_string(share) +
                " octets\u00A0: jeu endommagé ou incomplet.";
    }
}

// Unlike OpenPart, any failure to open or size part 1 propagates from here, as do a short header,
// a bad count and a bad extension.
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
    // ParseCount gives nothing when the header's count field is not a number from 1 to kMaxParts.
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
    // The members are set only after every check has passed. parts_ then holds part 1 alone, and
    // OpenParts appends the rest.
    count_ = *count;
    extension_ = fields.extension;
    header_ = header;
    parts_.push_back(std::move(first));
}

void SetReader::OpenParts()
{
    // Every part stays open in parts_, so the limit on open files is raised before the loop.
    AllowManyOpenFiles();
    // Numbering starts after the parts already held, so part 1 is not opened twice. Failures are
    // recorded per part rather than thrown.
    for (int k = static_cast<int>(parts_.size()) + 1; k <= count_; ++k)
        parts_.push_back(OpenPart(k, names_.Part(k)));
    JudgeLengths(parts_);
}

void SetReader::RefuseFirstProblem() const
{
    // Parts are scanned in order, so the lowest-numbered part with a problem is the one reported,
    // with that part's recorded kind.
    for (const auto& p : parts_)
        if (!p.problem.empty())
            throw EngineError(p.kind, p.problem, p.path);
}

std::uint64_t SetReader::DataBytes() const
{
    std::uint64_t total = 0;
    // DataOf subtracts the header from part 1 only; the other parts count in full.
    for (const auto& p : parts_)
        total += DataOf(p);
    return total;
}

} // namespace Fonctions
