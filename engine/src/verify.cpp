// SPDX-License-Identifier: MIT
// VerifySet: every part of a set checked and every bad one named, against
// the side file's CRCs when there is one.
#include "fonctions.h"

#include "commitjournal.h"
#include "eventpacer.h"
#include "file.h"
#include "folder.h"
#include "hiddennames.h"
#include "partset.h"
#include "plainset.h"
#include "plainverifier.h"
#include "rangecopy.h"
#include "setlock.h"
#include "setreader.h"
#include "sfv.h"

#include <algorithm>
#include <map>

namespace Fonctions {

namespace {

using Listing = std::map<std::string, std::uint32_t>;

// A side file that names none of the set's parts is not this set's: it
// alone is the culprit, not every part. Names written with folders (made
// by a tool that lists full paths) are told apart, since the file may
// then be sound.
std::optional<std::string> ForeignSideFile(const Listing& listed, const SetReader& reader)
{
    const auto& parts = reader.parts();
    const bool anyListed = std::any_of(parts.begin(), parts.end(),
                                       [&](const OpenedPart& p) { return listed.count(SplitPath(p.path, true)) > 0; });
    if (anyListed || parts.empty())
        return std::nullopt;
    const std::string side = Quoted(reader.names().SidePath());
    const bool withFolders = std::any_of(listed.begin(), listed.end(), [&](const auto& entry) {
        return SplitPath(entry.first, true, '/') == reader.names().PartName(1) ||
            SplitPath(entry.first, true, '\\') == reader.names().PartName(1);
    });
    if (withFolders)
        return "Le fichier de contrôle " + side +
            " nomme les parties avec leur dossier (chemins complets)\u00A0: il ne peut servir à vérifier ce "
            "jeu. Refaites-le avec les seuls noms des parties, ou supprimez-le.";
    return "Le fichier de contrôle " + side +
        " ne nomme aucune partie de ce jeu\u00A0: c'est celui d'un autre "
        "fichier. Supprimez-le ou remplacez-le par celui du jeu.";
}

// The CRC problem of one part, or "" when it matches.
std::string CrcProblem(OpenedPart& part, const Listing& listed, const std::string& side, EventPacer& pacer,
                       std::vector<char>& buffer)
{
    const std::string label = "La partie " + std::to_string(part.number) + " " + Quoted(part.path);
    const auto expected = listed.find(SplitPath(part.path, true));
    if (expected == listed.end())
        return label + " n'est pas listée dans le fichier de contrôle " + side + ".";
    part.file->AdviseSequential();
    std::uint32_t crc = 0;
    HashRange(*part.file, 0, part.size, crc, buffer, [&](std::uint64_t bytes) { pacer.Advance(bytes); });
    if (crc == expected->second)
        return {};
    return label + " est endommagée : CRC32 " + Sfv::Hex(crc) + " au lieu de " + Sfv::Hex(expected->second) +
        " selon " + side + ".";
}

// Every part by the set's length rule, then, when the side file is there,
// by its CRC.
void JudgeParts(SetReader& reader, const std::optional<Listing>& listed, EngineHost& host, SetVerification& result)
{
    std::uint64_t total = 0;
    for (const auto& p : reader.parts())
        total += p.file ? p.size : 0;
    EventPacer pacer(host, listed ? total : 0, reader.count());
    const std::string side = Quoted(SplitPath(result.sideFilePath, true));
    std::vector<char> buffer;
    for (auto& p : reader.parts()) {
        pacer.PartStart();
        std::string problem = p.problem;
        if (problem.empty() && listed && p.file)
            problem = CrcProblem(p, *listed, side, pacer, buffer);
        else if (listed && p.file)
            pacer.Advance(p.size);
        if (!problem.empty())
            result.problems.push_back({ p.number, p.path, problem });
    }
}

// A plain set: its gaps and lengths, then every sound part through the side
// files' sums, and the whole file's when every part could be read.
void JudgePlainSet(PlainSet& set, EngineHost& host, SetVerification& result)
{
    result.plainSet = true;
    result.partCount = set.partCount();
    result.problems = set.Problems();
    PlainVerifier verifier(set);
    result.sideFileUsed = verifier.active();
    result.checks = verifier.used();
    result.sideFilePath = set.SidePath("sfv");
    EventPacer pacer(host, verifier.active() ? set.size() : 0, set.partCount());
    std::vector<char> buffer;
    bool whole = result.problems.empty();
    for (auto& part : set.parts()) {
        pacer.PartStart();
        if (!verifier.active() || !part.problem.empty() || !part.file)
            continue;
        const auto index = static_cast<std::size_t>(part.number - 1);
        part.file->AdviseSequential();
        verifier.Begin(index);
        HashRange(
            *part.file, 0, part.size, [&](const char* data, std::size_t size) { verifier.Feed(data, size); }, buffer,
            [&](std::uint64_t bytes) { pacer.Advance(bytes); });
        if (auto problem = verifier.End(index)) {
            result.problems.push_back({ part.number, part.path, *problem });
            whole = false; // the file is known to be wrong, and where
        }
    }
    if (verifier.active() && whole) {
        if (auto problem = verifier.Finish())
            result.problems.push_back({ 0, set.names().directory() + set.base(), *problem });
    }
    std::sort(result.problems.begin(), result.problems.end(),
              [](const PartProblem& a, const PartProblem& b) { return a.part < b.part; });
}

} // namespace

SetVerification VerifySet(const std::string& firstPartPath, EngineHost& host, const JoinOptions& options)
{
    const SetNames names = FirstPartNames(firstPartPath);
    Folder folder(names.directory());
    const HiddenNames hidden(names.base(), folder.NameLimit());
    const SetLock lock(folder, hidden, SetLabel(names), "vérification de " + Quoted(names.name()));
    const Leftovers left = RecoverSet(hidden, SetLabel(names), folder, false);
    TellRecovery(left, host);
    if (options.plain && !StartsWithValidHeader(firstPartPath)) {
        PlainSet set = PlainSet::Open(firstPartPath);
        SetVerification result;
        result.leftovers = left.files;
        result.leftoverBytes = left.bytes;
        JudgePlainSet(set, host, result);
        return result;
    }
    SetReader reader(firstPartPath);
    reader.OpenParts();

    SetVerification result;
    result.partCount = reader.count();
    result.sideFilePath = names.SidePath();
    result.leftovers = left.files;
    result.leftoverBytes = left.bytes;
    const auto listed = Sfv::Load(result.sideFilePath);
    result.sideFileUsed = listed.has_value();
    if (listed) {
        if (const auto foreign = ForeignSideFile(*listed, reader)) {
            result.problems.push_back({ 0, result.sideFilePath, *foreign });
            return result;
        }
    }
    JudgeParts(reader, listed, host, result);
    return result;
}

} // namespace Fonctions
