// SPDX-License-Identifier: MIT
#include "fonctions.h"

#include "busyfiles.h"
#include "commitjournal.h"
#include "eventpacer.h"
#include "file.h"
#include "fileerror.h"
#include "partset.h"
#include "partverifier.h"
#include "rangecopier.h"
#include "roomcheck.h"
#include "setlock.h"
#include "setreader.h"
#include "settransaction.h"

#include <filesystem>
#include <vector>

namespace Fonctions {

namespace {

const char* const kJoinDone = "La jonction du Fichier terminée. Qorvan Technology!!";
const char* const kJoinTitle = "Message ...";

namespace fs = std::filesystem;

// The output's name: usable, and what stands there now.
std::uint64_t ProbeOutput(const SetReader& reader)
{
    const std::string output = reader.outputPath();
    const std::string outputName = SplitPath(output, true);
    if (!NameFits(reader.names().directory(), outputName))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier rassemblé " + Quoted(outputName) +
                   " aurait un nom trop long pour le système de fichiers : renommez les parties de " +
                   Quoted(reader.names().path()) + " avec un nom plus court.",
               reader.names().path());
    std::error_code ec;
    if (fs::is_directory(fs::status(FsPath(output), ec)))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(output) + " ne peut être écrit : un dossier porte ce nom.", output);
    if (!fs::is_regular_file(fs::symlink_status(FsPath(output), ec)))
        return 0;
    const std::uint64_t older = fs::file_size(FsPath(output), ec);
    return ec ? 0 : older;
}

// The one look at the set: every part open and as a split makes it.
SetReader ReadSet(const std::string& firstPartPath)
{
    SetReader reader(firstPartPath);
    ProbeOutput(reader);
    reader.OpenParts();
    reader.RefuseFirstProblem();
    return reader;
}

// Copies every part into output through the descriptors opened by the
// look; with a side file, this thread hashes the same descriptors meanwhile.
void CopySet(SetReader& reader, PartVerifier& verifier, RangeCopier& copier, File& output)
{
    auto& parts = reader.parts();
    const auto skip = [](std::size_t i) { return i == 0 ? PartSet::kHeaderSize : std::uint64_t{0}; };
    std::vector<std::uint64_t> at(parts.size(), 0); // where each part lands in the output
    for (std::size_t i = 1; i < parts.size(); ++i)
        at[i] = at[i - 1] + parts[i - 1].size - skip(i - 1);
    RangeCopier::Alongside check;
    if (verifier.active())
        check = [&](int i, const RangeCopier::Report& report) {
            File& part = *parts[i].file;
            copier.Hash(part, skip(i), parts[i].size - skip(i), *verifier.Begin(i, part), report);
            verifier.End(i);
        };
    copier.CopyParts(
        static_cast<int>(parts.size()),
        [&](int i, const RangeCopier::CopyFunction& copy) {
            File& part = *parts[i].file;
            part.AdviseSequential();
            copy(part, skip(i), output, at[i], parts[i].size - skip(i));
        },
        check);
}

} // namespace

SetInfo CheckSet(const std::string& firstPartPath)
{
    const SetReader reader = ReadSet(firstPartPath);
    return {reader.count(), reader.extension(), reader.outputPath(), reader.DataBytes()};
}

namespace {

// Everything that needs the set to itself; the lock goes before the
// completion box, which may stay open a long time.
EngineResult JoinLocked(const std::string& firstPartPath, EngineHost& host)
{
    const SetNames names = FirstPartNames(firstPartPath);
    const SetLock lock(names, "jonction de " + Quoted(names.name()));
    TellRecovery(RecoverSet(names, true), host);
    SetReader reader = ReadSet(firstPartPath);
    const std::string outputPath = reader.outputPath();
    const BusyFiles busy({names.Claim(), outputPath});
    // A side file beside the set is read before anything is written.
    PartVerifier verifier(names, reader.count());
    // The output is written whole before an older one of its name goes.
    CheckRoom(names.directory(), {{reader.DataBytes(), ProbeOutput(reader)}},
              "l'ancien fichier " + Quoted(outputPath));

    EventPacer pacer(host, reader.DataBytes(), reader.count());
    RangeCopier copier(pacer);
    // Built under a temporary name: a failed join leaves no partial output
    // and an older file of that name intact.
    SetTransaction set(names);
    {
        File output = set.Create(outputPath);
        output.AdviseSequential();
        CopySet(reader, verifier, copier, output);
        // The output is as private as the set.
        set.Written(output, CreationMode(reader.parts().front().file->Mode()));
    }
    copier.Run([&](const RangeCopier::Checkpoint& checkpoint) { set.MakeDurable(checkpoint); });
    pacer.LastCall();
    set.Commit();

    EngineResult result{{outputPath}, {}, reader.DataBytes()};
    for (const auto& p : reader.parts())
        result.read.push_back(p.path);
    return result;
}

} // namespace

void JoinFiles(const std::string& firstPartPath, EngineHost& host)
{
    const EngineResult result = JoinLocked(firstPartPath, host);
    host.Finished(result);
    host.ShowMessage(kJoinDone, kJoinTitle);
}

} // namespace Fonctions
