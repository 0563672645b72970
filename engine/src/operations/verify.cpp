// SPDX-License-Identifier: MIT
// VerifySet: every part of a set checked and every bad one named, against
// the side file's CRCs when there is one.
#include <fonctions/fonctions.h>

#include "commit/lockedset.h"
#include "sets/unchangedset.h"
#include "copy/eventpacer.h"
#include "copy/rangecopy.h"
#include "format/hiddennames.h"
#include "format/setnames.h"
#include "platform/folder.h"
#include "sets/openedset.h"
#include "sets/partopener.h"
#include "sidefiles/sfv.h"

#include <algorithm>
#include <map>

namespace Fonctions {

namespace {

using Listing = std::map<std::string, std::uint32_t>;

// A side file that names none of the set's parts is not this set's: it
// alone is the culprit, not every part; the join says it in the same words.
std::optional<std::string> ForeignSideFile(const Listing& listed, const SetReader& reader, const std::string& side)
{
    const auto& parts = reader.parts();
    const bool anyListed = std::any_of(parts.begin(), parts.end(), [&](const OpenedPart& p) {
        return Sfv::Find(listed, SplitPath(p.path, true)).has_value();
    });
    if (anyListed || parts.empty())
        return std::nullopt;
    return Sfv::NotListed(1, parts.front().path, side);
}

// The CRC problem of one part, or "" when it matches.
std::string CrcProblem(OpenedPart& part, const Listing& listed, const std::string& sidePath, EventPacer& pacer,
                       std::vector<char>& buffer)
{
    const auto expected = Sfv::Find(listed, SplitPath(part.path, true));
    if (!expected)
        return Sfv::NotListed(part.number, part.path, sidePath);
    part.file->AdviseSequential();
    std::uint32_t crc = 0;
    HashRange(*part.file, 0, part.size, crc, buffer, [&](std::uint64_t bytes) { pacer.Advance(bytes); });
    if (crc == *expected)
        return {};
    return PartLabel(part) + " est endommagée : son CRC32 est " + Sfv::Hex(crc) + " et le fichier de contrôle " +
        Quoted(SplitPath(sidePath, true)) + " donne " + Sfv::Hex(*expected) + "." +
        (part.lengthProblem.empty() ? "" : " " + part.lengthProblem);
}

// Every part that can be read is hashed when the side file is there, and
// its CRC alone judges it: a part whose CRC matches is never blamed for
// its length. Without one, the lengths name the part at fault.
void JudgeParts(SetReader& reader, const std::optional<Listing>& listed, EngineHost& host, SetVerification& result)
{
    std::uint64_t total = 0;
    for (const auto& p : reader.parts())
        total += p.file ? p.size : 0;
    EventPacer pacer(host, listed ? total : 0, reader.count());
    std::vector<char> buffer;
    for (auto& p : reader.parts()) {
        pacer.PartStart();
        std::string problem = p.problem;
        if (problem.empty() && listed && p.file)
            problem = CrcProblem(p, *listed, result.sideFilePath, pacer, buffer);
        else if (listed && p.file)
            pacer.Advance(p.size);
        else if (problem.empty())
            problem = p.lengthProblem;
        if (!problem.empty())
            result.problems.push_back({ p.number, p.path, problem });
    }
}

// A plain set: its gaps, then every part that can be read through the
// side files' sums (which vouch for the lengths), and the whole file's
// when every part could be read; without a list, what the lengths say.
void JudgePlainSet(OpenedSet& opened, EngineHost& host, SetVerification& result)
{
    PlainSet& set = *opened.plainSet();
    result.plainSet = true;
    result.partCount = set.partCount();
    for (const auto& p : set.parts())
        if (!p.problem.empty())
            result.problems.push_back({ p.number, p.path, p.problem });
    PartChecker& verifier = opened.ReadLists();
    result.sideFileUsed = verifier.active();
    result.checks = verifier.used();
    result.unchecked = verifier.unchecked();
    result.sideFilePath = set.SidePath();
    if (!verifier.problems().empty()) {
        result.problems.insert(result.problems.end(), verifier.problems().begin(), verifier.problems().end());
        return; // the lists and the folder disagree on the set itself
    }
    if (!verifier.active())
        result.problems.insert(result.problems.end(), set.lengthProblems().begin(), set.lengthProblems().end());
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
    std::stable_sort(result.problems.begin(), result.problems.end(),
                     [](const PartProblem& a, const PartProblem& b) { return a.part < b.part; });
}

// A set checked as ours is one: a set of another program would pass a
// check of its CRCs. Only parts of the wrong length, with no list to judge
// them, are a damaged set of ours, each named.
void RequireReadable(const SetReader& reader, bool listed, const JoinOptions& options)
{
    const auto& parts = reader.parts();
    if (std::any_of(parts.begin(), parts.end(), [](const OpenedPart& p) { return !p.file; }))
        return;
    const SetReading reading = JudgeReading(reader);
    const bool lengthsOnly = reading.kind == SetKind::Plain &&
        std::any_of(parts.begin(), parts.end(),
                    [&](const OpenedPart& p) { return !p.lengthProblem.empty() && p.lengthProblem == reading.why; });
    if (!lengthsOnly || listed)
        RequireOurs(reader, options);
}

// What killed runs left, as the lock's recovery found it: a clearing run
// counts as cleared only what is no longer there.
void Account(const Leftovers& left, const Folder& folder, bool clear, SetVerification& result)
{
    std::uint64_t remaining = 0;
    for (const auto& path : left.files) {
        const Folder::Entry e = folder.Look(SplitPath(path, true));
        if (clear && !e.exists) {
            result.cleared.push_back(path);
            continue;
        }
        result.leftovers.push_back(path);
        remaining += e.size;
    }
    result.leftoverBytes += clear ? remaining : left.bytes;
    if (clear)
        result.clearedBytes += left.bytes > remaining ? left.bytes - remaining : 0;
}

// How this verification locks what it reads, and whether it clears what
// killed runs left.
struct Locking {
    Folder& folder;
    const HiddenNames& hidden;
    std::string operation;
    LockedSet::Leftover leftover;
    SetLock::Access access;
    bool clear;
};

// Our set: what a killed join left of the rebuilt file is counted too,
// unless a live run is writing that name (another set's join, maybe); then
// every part against our side file's CRCs, or its length.
void JudgeOurs(SetReader& reader, const Locking& locking, EngineHost& host, const JoinOptions& options,
               SetVerification& result)
{
    std::unique_ptr<LockedSet> rebuilt;
    try {
        rebuilt = LockRebuilt(locking.folder, locking.hidden, reader.outputPath(), locking.operation, locking.leftover,
                              host, options.environment.commitStep, locking.access);
    } catch (const EngineError& e) {
        if (e.kind() != ErrorKind::Busy)
            throw;
    }
    if (rebuilt)
        Account(rebuilt->left(), locking.folder, locking.clear, result);

    result.partCount = reader.count();
    result.sideFilePath = reader.names().SidePath();
    const auto listed = Sfv::Load(result.sideFilePath);
    RequireReadable(reader, listed.has_value(), options);
    result.sideFileUsed = listed.has_value();
    if (listed) {
        if (const auto foreign = ForeignSideFile(*listed, reader, result.sideFilePath)) {
            result.problems.push_back({ 0, result.sideFilePath, *foreign });
            return;
        }
    }
    JudgeParts(reader, listed, host, result);
}

} // namespace

SetVerification VerifySet(const std::string& firstPartPath, EngineHost& host, const JoinOptions& options,
                          LeftoverFiles leftovers)
{
    const bool clear = leftovers == LeftoverFiles::Clear;
    // Clearing writes the folder: it needs the lock, which only a reader
    // goes without.
    const auto leftover = clear ? LockedSet::Leftover::Remove : LockedSet::Leftover::List;
    const auto access = clear ? SetLock::Access::Write : SetLock::Access::Read;
    OpenedSet set(firstPartPath, options, OpenedSet::Use::Verify);
    Folder folder(set.names().directory());
    const HiddenNames hidden(set.names().base(), folder.NameLimit());
    const Locking locking{ folder, hidden, "vérification de " + Quoted(set.label()), leftover, access, clear };
    const LockedSet locked(folder, hidden, SetLabel(set.names()), locking.operation, leftover, host,
                           options.environment.commitStep, access);
    SetVerification result;
    Account(locked.left(), folder, clear, result);
    set.Look();
    if (set.plain())
        JudgePlainSet(set, host, result);
    else
        JudgeOurs(*set.ours(), locking, host, options, result);
    // Read without the lock (a folder this user may not write): what was
    // read must still be the set.
    if (!locked.held())
        ConfirmUnchanged(folder, hidden, set.parts(), "la vérification");
    return result;
}

} // namespace Fonctions
