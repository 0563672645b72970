// SPDX-License-Identifier: MIT
#include "fonctions.h"

#include "busyfiles.h"
#include "commitjournal.h"
#include "eventpacer.h"
#include "file.h"
#include "fileerror.h"
#include "partset.h"
#include "partverifier.h"
#include "plainset.h"
#include "plainverifier.h"
#include "rangecopier.h"
#include "roomcheck.h"
#include "setlock.h"
#include "setreader.h"
#include "settransaction.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace Fonctions {

namespace {

const char* const kJoinDone = "La jonction du Fichier terminée. Qorvan Technology!!";
const char* const kJoinTitle = "Message ...";

namespace fs = std::filesystem;

// The output's name: usable, and what stands there now.
std::uint64_t ProbeOutput(const SetNames& names, const std::string& output)
{
    const std::string outputName = SplitPath(output, true);
    if (!NameFits(names.directory(), outputName))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier rassemblé " + Quoted(outputName) +
                   " aurait un nom trop long pour le système de fichiers : renommez les parties de " +
                   Quoted(names.path()) + " avec un nom plus court.",
               names.path());
    std::error_code ec;
    if (fs::is_directory(fs::status(FsPath(output), ec)))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(output) + " ne peut être écrit : un dossier porte ce nom.", output);
    if (!fs::is_regular_file(fs::symlink_status(FsPath(output), ec)))
        return 0;
    const std::uint64_t older = fs::file_size(FsPath(output), ec);
    return ec ? 0 : older;
}

// The one look at the set: every part open and as a split makes it (its
// lengths left to the side file's CRCs when they vouch for them).
SetReader ReadSet(const std::string& firstPartPath, bool lengthsVouched = false)
{
    SetReader reader(firstPartPath);
    ProbeOutput(reader.names(), reader.outputPath());
    reader.OpenParts();
    reader.RefuseFirstProblem(lengthsVouched);
    return reader;
}

// How the parts are checked as they are copied: part(index, report)
// hashes, on this thread, the part the helper copies, through the same
// open file; after() runs once every part is copied.
struct JoinChecks {
    RangeCopier::Alongside part;
    std::function<void()> after;
};

// Copies every part into output through the descriptors opened by the
// look, part 1 less its first header bytes.
void CopySet(std::vector<OpenedPart>& parts, std::uint64_t header, const JoinChecks& checks, RangeCopier& copier,
             File& output)
{
    const auto skip = [header](std::size_t i) { return i == 0 ? header : std::uint64_t{ 0 }; };
    std::vector<std::uint64_t> at(parts.size(), 0); // where each part lands in the output
    for (std::size_t i = 1; i < parts.size(); ++i)
        at[i] = at[i - 1] + parts[i - 1].size - skip(i - 1);
    copier.CopyParts(
        static_cast<int>(parts.size()),
        [&](int i, const RangeCopier::CopyFunction& copy) {
            File& part = *parts[i].file;
            part.AdviseSequential();
            copy(part, skip(i), output, at[i], parts[i].size - skip(i));
        },
        checks.part);
    if (checks.after)
        checks.after();
}

JoinChecks DesignedChecks(std::vector<OpenedPart>& parts, PartVerifier& verifier, RangeCopier& copier)
{
    JoinChecks checks;
    if (verifier.active())
        checks.part = [&](int i, const RangeCopier::Report& report) {
            File& part = *parts[i].file;
            const std::uint64_t skip = i == 0 ? PartSet::kHeaderSize : 0;
            copier.Hash(part, skip, parts[i].size - skip, *verifier.Begin(i, part), report);
            verifier.End(i);
        };
    return checks;
}

JoinChecks PlainChecks(std::vector<OpenedPart>& parts, PlainVerifier& verifier, RangeCopier& copier,
                       const std::string& outputPath)
{
    JoinChecks checks;
    if (!verifier.active())
        return checks;
    checks.part = [&](int i, const RangeCopier::Report& report) {
        const auto index = static_cast<std::size_t>(i);
        verifier.Begin(index);
        copier.Hash(
            *parts[index].file, 0, parts[index].size,
            [&verifier](const char* data, std::size_t size) { verifier.Feed(data, size); }, report);
        if (const auto problem = verifier.End(index))
            Refuse(ErrorKind::DamagedSet, *problem + " Récupérez cette partie à nouveau ; rien n'a été écrit.",
                   parts[index].path);
    };
    checks.after = [&verifier, outputPath] {
        if (const auto problem = verifier.Finish())
            Refuse(ErrorKind::DamagedSet, *problem + " Rien n'a été écrit.", outputPath);
    };
    return checks;
}

// What every join does once its set is read and checked: the output
// written whole under a temporary name, flushed, then put in place.
EngineResult WriteOutput(const SetNames& names, std::vector<OpenedPart>& parts, std::uint64_t header,
                         const std::string& outputPath, std::uint64_t olderOutput,
                         const std::function<JoinChecks(RangeCopier&)>& makeChecks, EngineHost& host)
{
    std::uint64_t data = 0;
    for (const auto& p : parts)
        data += p.size;
    data -= header;
    // The output is written whole before an older one of its name goes.
    CheckRoom(names.directory(), { { data, olderOutput } }, "l'ancien fichier " + Quoted(outputPath));
    EventPacer pacer(host, data, static_cast<int>(parts.size()));
    RangeCopier copier(pacer);
    // Built under a temporary name: a failed join leaves no partial output
    // and an older file of that name intact.
    SetTransaction set(names);
    {
        File output = set.Create(outputPath);
        output.AdviseSequential();
        CopySet(parts, header, makeChecks(copier), copier, output);
        // The output is as private as the set.
        set.Written(output, CreationMode(parts.front().file->Mode()));
    }
    copier.Run([&](const RangeCopier::Checkpoint& checkpoint) { set.MakeDurable(checkpoint); });
    pacer.LastCall();
    set.Commit();

    EngineResult result{ { outputPath }, {}, data, {} };
    for (const auto& p : parts)
        result.read.push_back(p.path);
    return result;
}

// A plain set read under its lock; refused when its first part turned
// out to be one of ours.
PlainSet ReadPlainSet(const std::string& firstPartPath)
{
    PlainSet set = PlainSet::Open(firstPartPath);
    if (set.validHeader())
        Refuse(ErrorKind::DamagedSet,
               "Le fichier " + Quoted(set.firstPartPath()) +
                   " a changé : il commence maintenant par un en-tête de Qorvan Dererezi. Recommencez.",
               set.firstPartPath());
    return set;
}

} // namespace

std::optional<PlainSetInfo> FindPlainSet(const std::string& firstPartPath)
{
    try {
        const PlainSet set = PlainSet::Open(firstPartPath);
        const auto problems = set.Problems();
        // Lengths alone do not rule a set out when a list vouches for them,
        // or when the parts have no fixed size (the join then says why).
        if (set.validHeader() || problems.size() > set.lengthProblems().size())
            return std::nullopt;
        if (!set.lengthProblems().empty() && set.lengthProblems().front().part != 0 && !PlainVerifier(set).active())
            return std::nullopt;
        return PlainSetInfo{ set.partCount(), set.size(), set.OutputPath(), set.damagedHeader(), set.firstPartPath() };
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

SetInfo CheckSet(const std::string& firstPartPath, const JoinOptions& options)
{
    if (options.plain && !StartsWithValidHeader(firstPartPath)) {
        const PlainSet set = ReadPlainSet(firstPartPath);
        set.RefuseFirstProblem(true);
        const PlainVerifier verifier(set);
        if (!verifier.problems().empty())
            Refuse(ErrorKind::DamagedSet, verifier.problems().front().description, verifier.problems().front().path);
        set.RefuseFirstProblem(verifier.active());
        ProbeOutput(set.names(), set.OutputPath());
        return { set.partCount(), {}, set.OutputPath(), set.size() };
    }
    const SetReader reader = ReadSet(firstPartPath);
    return { reader.count(), reader.extension(), reader.outputPath(), reader.DataBytes() };
}

namespace {

// Everything that needs the set to itself; the lock goes before the
// completion box, which may stay open a long time.
EngineResult JoinLocked(const std::string& firstPartPath, EngineHost& host)
{
    const SetNames names = FirstPartNames(firstPartPath);
    const SetLock lock(names, "jonction de " + Quoted(names.name()));
    TellRecovery(RecoverSet(names, true), host);
    SetReader reader = ReadSet(firstPartPath, true);
    const std::string outputPath = reader.outputPath();
    const BusyFiles busy({ names.Claim(), outputPath });
    // A side file beside the set is read before anything is written; its
    // CRCs, when it is there, judge the parts rather than their lengths.
    PartVerifier verifier(names, reader.count());
    reader.RefuseFirstProblem(verifier.active());
    EngineResult result = WriteOutput(
        names, reader.parts(), PartSet::kHeaderSize, outputPath, ProbeOutput(names, outputPath),
        [&](RangeCopier& copier) { return DesignedChecks(reader.parts(), verifier, copier); }, host);
    if (verifier.active())
        result.checks.push_back("CRC32 de chaque partie (" + Quoted(SplitPath(verifier.sidePath(), true)) + ")");
    return result;
}

// The same for a plain set: whole parts, whatever side files are there.
EngineResult JoinPlainLocked(const std::string& firstPartPath, EngineHost& host)
{
    const SetNames names = PlainSetNames(firstPartPath);
    const SetLock lock(names, "jonction de " + Quoted(SplitPath(firstPartPath, true)));
    TellRecovery(RecoverSet(names, true), host);
    PlainSet set = ReadPlainSet(firstPartPath);
    set.RefuseFirstProblem(true);
    // Side files are read before anything is written: every part they
    // list must be there, and their sums vouch for the lengths.
    PlainVerifier verifier(set);
    if (!verifier.problems().empty())
        Refuse(ErrorKind::DamagedSet, verifier.problems().front().description + " Rien n'a été écrit.",
               verifier.problems().front().path);
    set.RefuseFirstProblem(verifier.active());
    const std::string outputPath = set.OutputPath();
    const std::uint64_t older = ProbeOutput(names, outputPath);
    const BusyFiles busy({ names.Claim(), outputPath });
    EngineResult result = WriteOutput(
        names, set.parts(), 0, outputPath, older,
        [&](RangeCopier& copier) { return PlainChecks(set.parts(), verifier, copier, outputPath); }, host);
    result.checks = verifier.used();
    return result;
}

} // namespace

void JoinFiles(const std::string& firstPartPath, EngineHost& host, const JoinOptions& options)
{
    const EngineResult result = options.plain && !StartsWithValidHeader(firstPartPath)
        ? JoinPlainLocked(firstPartPath, host)
        : JoinLocked(firstPartPath, host);
    host.Finished(result);
    host.ShowMessage(kJoinDone, kJoinTitle);
}

} // namespace Fonctions
