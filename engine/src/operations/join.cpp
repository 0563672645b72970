// SPDX-License-Identifier: MIT
#include "operations/join.h"

#include "commit/lockedset.h"
#include "commit/settransaction.h"
#include "copy/eventpacer.h"
#include "copy/rangecopier.h"
#include "format/hiddennames.h"
#include "format/partlengths.h"
#include "format/setnames.h"
#include <fonctions/partset.h>
#include "platform/busyfiles.h"
#include "platform/file.h"
#include "platform/fileerror.h"
#include "platform/folder.h"
#include "platform/roomcheck.h"
#include "sets/openedset.h"
#include "sets/partopener.h"
#include "sets/unchangedset.h"

#include <functional>
#include <vector>

namespace Fonctions {

namespace {

const char* const kJoinDone = "La jonction du Fichier terminée. Qorvan Technology!!";
const char* const kJoinTitle = "Message ...";

// Hands consume, in order, the bytes of part index as they landed in the
// output, read back from there once written: what is checked is what was
// written, even if the part changes during the join.
using Consume = std::function<void(const char* data, std::size_t size)>;
using ReadBack = std::function<void(int index, const Consume& consume, const RangeCopier::Report& report)>;

// How the parts are checked as they are copied: part(index, report)
// checks, on this thread, the part the helper copies; after() runs once
// every part is copied.
struct JoinChecks {
    RangeCopier::Alongside part;
    std::function<void()> after;
};

// A part that changed meanwhile (a download or a repair still writing it)
// is refused, list or no list, as a changing source is by a split: a
// check that failed on it says so, as the part may be sound by now. Its
// identity and times are compared before and after its copy, and its
// length with the one the look judged. The change time is left out: a
// name removed or renamed over moves it, not the bytes read.
bool Changed(const File::Identity& now, const File::Identity& before, std::uint64_t judged)
{
    return now.device != before.device || now.number != before.number || now.size != before.size ||
        now.modified != before.modified || before.size != judged;
}

void RefuseChangedPart(const std::vector<OpenedPart>& parts, const std::vector<File::Identity>& before)
{
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (Changed(parts[i].file->Identify(), before[i], parts[i].size))
            Refuse(ErrorKind::DamagedSet,
                   PartLabel(parts[i]) +
                       " a changé pendant la jonction ; rien n'a été écrit. Recommencez une fois qu'elle ne change "
                       "plus.",
                   parts[i].path);
    }
}

// Copies every part into output through the descriptors opened by the
// look, part 1 less its header, each checked as it lands.
void CopySet(std::vector<OpenedPart>& parts, PartLengths lengths,
             const std::function<JoinChecks(const ReadBack&)>& makeChecks, RangeCopier& copier, File& output)
{
    const auto skip = [lengths](std::size_t i) { return lengths.Skip(i); };
    const auto length = [&](std::size_t i) { return lengths.Data(i, parts[i].size); };
    std::vector<std::uint64_t> at(parts.size(), 0); // where each part lands in the output
    for (std::size_t i = 1; i < parts.size(); ++i)
        at[i] = at[i - 1] + length(i - 1);
    const JoinChecks checks = makeChecks([&](int i, const Consume& consume, const RangeCopier::Report& report) {
        const auto index = static_cast<std::size_t>(i);
        copier.HashWritten(i, output, at[index], length(index), consume, report);
    });
    std::vector<File::Identity> before;
    for (const auto& p : parts)
        before.push_back(p.file->Identify());
    try {
        copier.CopyParts(
            static_cast<int>(parts.size()),
            [&](int i, const RangeCopier::CopyFunction& copy) {
                const auto index = static_cast<std::size_t>(i);
                File& part = *parts[index].file;
                part.AdviseSequential();
                copy(part, skip(index), output, at[index], length(index));
            },
            checks.part, RangeCopier::Pace::AsWritten);
        if (checks.after)
            checks.after();
        RefuseChangedPart(parts, before);
    } catch (const EngineError& e) {
        if (e.kind() == ErrorKind::DamagedSet)
            RefuseChangedPart(parts, before);
        throw;
    }
}

// Against the set's lists, ours or other programs'.
JoinChecks ListChecks(std::vector<OpenedPart>& parts, PartChecker& lists, const std::string& outputPath,
                      const ReadBack& written)
{
    JoinChecks checks;
    if (!lists.active())
        return checks;
    checks.part = [&parts, &lists, written](int i, const RangeCopier::Report& report) {
        const auto index = static_cast<std::size_t>(i);
        lists.Begin(index);
        written(
            i, [&lists](const char* data, std::size_t size) { lists.Feed(data, size); }, report);
        if (const auto problem = lists.End(index))
            Refuse(ErrorKind::DamagedSet, *problem + " Récupérez cette partie à nouveau ; rien n'a été écrit.",
                   parts[index].path);
    };
    checks.after = [&lists, outputPath] {
        if (const auto problem = lists.Finish())
            Refuse(ErrorKind::DamagedSet, *problem + " Rien n'a été écrit.", outputPath);
    };
    return checks;
}

// What every join does once its set is read and checked: the output
// written whole under a temporary name, flushed, then put in place.
// The folder held for the operation, and the locks of the set and of the
// file it writes, taken in that order; what the recoveries under them did.
struct JoinGuard {
    Folder folder;
    HiddenNames setNames;
    LockedSet set;
    std::optional<Folder> elsewhere; // the output's folder, when not the parts'
    std::optional<HiddenNames> outputNames;
    std::optional<LockedSet> output;
    std::string outputWhat;
    RecoveryStep step;

    JoinGuard(const SetNames& names, const std::string& operation, EngineHost& host, const Environment& environment)
        : folder(names.directory()),
          setNames(names.base(), folder.NameLimit()),
          set(folder, setNames, SetLabel(names), operation, LockedSet::Leftover::Remove, host, environment.commitStep,
              SetLock::Access::Read),
          step(environment.commitStep)
    {
    }

    Folder& Out() { return elsewhere ? *elsewhere : folder; }

    // Two sets may rebuild one name (film.001 and film.avi.001 both give
    // film_Qorvan.avi), and a rebuilt name may be a part of a third set:
    // the lock of the name's owner keeps them from each other, and what
    // a killed run left of that name is settled before it is written.
    void ClaimOutput(const std::string& outputPath, const std::string& operation, EngineHost& host)
    {
        const std::string outputName = SplitPath(outputPath, true);
        if (SplitPath(outputPath, false) != folder.path())
            elsewhere.emplace(SplitPath(outputPath, false));
        outputNames.emplace(HiddenNames::OwnerOf(outputName), Out().NameLimit());
        outputWhat = outputNames->stem() == outputName
            ? "le fichier " + Quoted(outputPath)
            : "le jeu " + Quoted(Out().PathOf(outputNames->stem() + PartSuffix(1)));
        if (elsewhere || outputNames->stem() != setNames.stem())
            output.emplace(Out(), *outputNames, outputWhat, operation, LockedSet::Leftover::Remove, host, step);
    }
};

EngineResult WriteOutput(JoinGuard& guard, std::vector<OpenedPart>& parts, PartLengths lengths,
                         const std::string& outputPath, std::uint64_t olderOutput,
                         const std::function<JoinChecks(const ReadBack&)>& makeChecks, EngineHost& host,
                         const Environment& environment, const RangeCopier::AfterWrite& afterWrite, std::string& notice)
{
    std::uint64_t data = 0;
    for (std::size_t i = 0; i < parts.size(); ++i)
        data += lengths.Data(i, parts[i].size);
    // The output is written whole before an older one of its name goes.
    CheckRoom(SplitPath(outputPath, false), { { data, olderOutput } }, "l'ancien fichier " + Quoted(outputPath));
    EventPacer pacer(host, data, static_cast<int>(parts.size()));
    RangeCopier copier(pacer, environment, afterWrite);
    // Built under a temporary name: a failed join leaves no partial output
    // and an older file of that name intact.
    SetTransaction set(guard.Out(), *guard.outputNames, guard.outputWhat, environment.commitStep);
    {
        File output = set.Create(outputPath);
        output.AdviseSequential();
        CopySet(parts, lengths, makeChecks, copier, output);
        // The output is as private as the set.
        set.Written(output, CreationMode(parts.front().file->Mode()));
    }
    copier.Run([&](const RangeCopier::Checkpoint& checkpoint) { set.MakeDurable(checkpoint); });
    pacer.LastCall();
    // Read without the set's lock (a folder this user may not write).
    if (!guard.set.held())
        ConfirmUnchanged(guard.folder, guard.setNames, parts, "la jonction");
    notice = set.Commit();

    EngineResult result{ { outputPath }, {}, data, {}, {} };
    for (const auto& p : parts)
        result.read.push_back(p.path);
    return result;
}

// How the set reads as ours, and the file that reading writes: a set that
// does not even open as ours is plain, for the reason it gave.
SetReading OursReading(const std::string& firstPartPath, std::string& oursOutput)
{
    try {
        OpenedSet ours(firstPartPath, SetKind::Ours, {}, OpenedSet::Use::Check);
        const SetReading reading = ours.Judge();
        oursOutput = ours.ours()->outputPath();
        return reading;
    } catch (const EngineError& e) {
        return SetReading{ SetKind::Plain, e.what(), e.path(), {} };
    }
}

} // namespace

std::optional<PlainSetInfo> FindPlainSet(const std::string& firstPartPath)
{
    try {
        std::string oursOutput;
        const SetReading reading = OursReading(firstPartPath, oursOutput);
        if (reading.kind == SetKind::Ours)
            return std::nullopt;
        // A piece 0 that only the user can put first: the set as it would
        // be from it, for the question.
        const auto unproven = UnprovenFirstPiece(firstPartPath);
        OpenedSet plain(unproven.value_or(firstPartPath), SetKind::Plain, {}, OpenedSet::Use::Join);
        plain.Look();
        const PlainSet& set = *plain.plainSet();
        const auto problems = set.Problems();
        // Lengths alone do not rule a set out when a list vouches for them,
        // or when the parts have no fixed size (the join then says why).
        if (problems.size() > set.lengthProblems().size())
            return std::nullopt;
        if (!set.lengthProblems().empty() && set.lengthProblems().front().part != 0 && !plain.ReadLists().active())
            return std::nullopt;
        PlainSetInfo info{
            set.partCount(), set.size(), set.OutputPath(), set.damagedHeader(), set.firstPartPath(), {}, {}, {}
        };
        info.unprovenFirst = unproven.value_or(std::string());
        if (reading.kind == SetKind::Either) {
            info.bothReadings = reading.doubt;
            info.oursOutputPath = oursOutput;
        }
        return info;
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

SetInfo CheckSet(const std::string& firstPartPath, const JoinOptions& options)
{
    OpenedSet set(firstPartPath, options, OpenedSet::Use::Check);
    set.Open();
    set.OlderOutput(); // its name refused as the join would
    return { set.count(), set.extension(), set.outputPath(), set.DataBytes() };
}

namespace {

// Everything that needs the set to itself; the lock goes before the
// completion box, which may stay open a long time. The set is opened and
// judged under its lock.
EngineResult JoinLocked(const std::string& firstPartPath, EngineHost& host, const JoinOptions& options,
                        const RangeCopier::AfterWrite& afterWrite, std::string& notice)
{
    OpenedSet set(firstPartPath, options, OpenedSet::Use::Join);
    const std::string operation = "jonction de " + Quoted(set.label());
    JoinGuard guard(set.names(), operation, host, options.environment);
    set.Open();
    const std::string& outputPath = set.outputPath();
    guard.ClaimOutput(outputPath, operation, host);
    const std::uint64_t older = set.OlderOutput();
    const BusyFiles busy({ set.names().Claim(), outputPath });
    // The lists beside the set are read before anything is written.
    PartChecker& lists = set.ReadLists();
    EngineResult result = WriteOutput(
        guard, set.parts(), set.lengths(), outputPath, older,
        [&](const ReadBack& written) { return ListChecks(set.parts(), lists, outputPath, written); }, host,
        options.environment, afterWrite, notice);
    result.checks = lists.used();
    result.unchecked = lists.unchecked();
    return result;
}

} // namespace

void JoinFiles(const std::string& firstPartPath, EngineHost& host, const JoinOptions& options)
{
    JoinFiles(firstPartPath, host, options, {});
}

void JoinFiles(const std::string& firstPartPath, EngineHost& host, const JoinOptions& options,
               const RangeCopier::AfterWrite& afterWrite)
{
    std::string notice;
    const EngineResult result = JoinLocked(firstPartPath, host, options, afterWrite, notice);
    host.Finished(result);
    if (!notice.empty())
        host.Notice(Typeset(notice));
    host.ShowMessage(kJoinDone, kJoinTitle);
}

} // namespace Fonctions
