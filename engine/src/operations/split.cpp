// SPDX-License-Identifier: MIT
#include <fonctions/fonctions.h>

#include "commit/lockedset.h"
#include "commit/settransaction.h"
#include "copy/eventpacer.h"
#include "copy/rangecopier.h"
#include "format/fileheader.h"
#include "format/hiddennames.h"
#include "format/partlengths.h"
#include "format/setnames.h"
#include <fonctions/partset.h>
#include "platform/busyfiles.h"
#include "platform/file.h"
#include "platform/fileerror.h"
#include "platform/folder.h"
#include "platform/roomcheck.h"
#include "sets/plainverifier.h"
#include "sidefiles/sidefilewriter.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

namespace Fonctions {

namespace {

const char* const kSplitDone = "Découpage Terminé. Qorvan Technology ";
const char* const kSplitTitle = "Qorvan Découper";

constexpr std::size_t kFirstPage = 4096;

namespace fs = std::filesystem;

// Everything the split decided before touching the disk.
struct SplitPlan {
    SetNames names;
    std::string extensionField; // Windows-1252, for the header
    std::uint64_t partBytes = 0;
    std::uint64_t length = 0;
    int partCount = 0;
    std::vector<PlannedFile> files;
    // A set for other programs: names holds <source>.001's names, so that
    // the parts are <source>.001 ..., and no part carries a header.
    bool plain = false;
    // A plain set's parts above the new count that an older, longer set
    // left: they would join onto the new one, so they go with it.
    std::vector<std::string> stale;
    // Other programs' lists of the older plain set.
    OlderLists lists;

    PartLengths lengths() const { return plain ? PartLengths::Plain() : PartLengths::Ours(); }
};

// The name gives the base, the header's extension field and the name a
// join will write: all three must work before any part is written.
SetNames ReadNames(const std::string& sourcePath, std::string& field1252)
{
    SetNames names(sourcePath);
    if (names.tooShort())
        Refuse(ErrorKind::InvalidArgument,
               "Le nom du fichier " + Quoted(names.name()) + " doit compter au moins quatre caractères.", sourcePath);
    // Parts named ".001", ".002" ... would be hidden, and the set nameless.
    if (names.base().empty())
        Refuse(ErrorKind::InvalidArgument,
               "Le nom du fichier " + Quoted(names.name()) +
                   " ne laisse aucun nom aux parties : sans ses quatre derniers caractères, il ne reste rien. "
                   "Renommez le fichier avant de le découper ; rien n'a été écrit.",
               sourcePath);
    const auto throughHeader = names.ThroughHeader();
    if (!throughHeader)
        Refuse(ErrorKind::InvalidArgument,
               "Les trois derniers caractères du nom " + Quoted(names.name()) +
                   " ne s'écrivent pas dans le jeu de caractères de l'en-tête (Windows-1252).",
               sourcePath);
    field1252 = throughHeader->field;
    // What the join will read back from the header.
    const std::string& extension = throughHeader->extension;
    if (!SafeExtension(extension))
        Refuse(ErrorKind::InvalidArgument,
               "Les trois derniers caractères du nom " + Quoted(names.name()) +
                   " contiennent un caractère de contrôle : le jeu ne pourrait pas être rassemblé. "
                   "Renommez le fichier avant de le découper.",
               sourcePath);
    if (!NameFits(names.directory(), names.OutputName(extension)))
        Refuse(ErrorKind::InvalidArgument,
               "Le nom " + Quoted(names.name()) + " est trop long : le fichier rassemblé " +
                   Quoted(names.OutputName(extension)) +
                   " dépasserait la longueur de nom permise. Raccourcissez-le avant de le découper.",
               sourcePath);
    return names;
}

void CheckPartSize(const std::string& sourcePath, std::int32_t sizeKb)
{
    if (sizeKb < 1)
        Refuse(ErrorKind::InvalidArgument,
               "Impossible de découper " + Quoted(sourcePath) +
                   " : la taille des parties doit être d'au moins 1 Ko (demandé : " + std::to_string(sizeKb) + " Ko).",
               sourcePath);
    if (sizeKb > PartSet::kMaxPartSizeKb)
        Refuse(ErrorKind::Overflow,
               "Impossible de découper " + Quoted(sourcePath) + " : la taille des parties ne peut dépasser " +
                   std::to_string(PartSet::kMaxPartSizeKb) + " Ko (demandé : " + std::to_string(sizeKb) + " Ko).",
               sourcePath);
}

int CountParts(const std::string& sourcePath, std::uint64_t length, std::uint64_t partBytes)
{
    using namespace PartSet;
    const std::uint64_t count = PartLengths::Count(length, partBytes);
    if (count <= static_cast<std::uint64_t>(kMaxParts))
        return static_cast<int>(count);
    const std::uint64_t perPart = kMaxParts * kKilobyte;
    const std::uint64_t minKb = (length + perPart - 1) / perPart;
    if (minKb > static_cast<std::uint64_t>(kMaxPartSizeKb))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(sourcePath) + " est trop volumineux : même avec des parties de " +
                   std::to_string(kMaxPartSizeKb) + " Ko, il en faudrait plus de " + std::to_string(kMaxParts) + ".",
               sourcePath);
    Refuse(ErrorKind::InvalidArgument,
           "Le fichier " + Quoted(sourcePath) + " demanderait " + std::to_string(count) +
               " parties, et un jeu en compte au plus " + std::to_string(kMaxParts) +
               " : choisissez une taille d'au moins " + std::to_string(minKb) + " Ko.",
           sourcePath);
}

// Whether a first part of this base stands there with a header that
// reads as a set.
bool SetStandsBeside(const SetNames& names)
{
    try {
        File first = File::OpenRead(names.Part(1));
        return FileHeader(first).reads();
    } catch (const EngineError&) {
        return false; // missing or unreadable: not a set anybody can join
    }
}

// A source that is the set's side file under another name (a link to it)
// would be replaced by the commit, or outlive it as a stale list.
void RefuseSideFileSource(const SetNames& names, const std::string& sourcePath)
{
    std::error_code ec;
    if (SplitPath(sourcePath, true) != SplitPath(names.SidePath(), true) &&
        fs::equivalent(FsPath(sourcePath), FsPath(names.SidePath()), ec))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(sourcePath) + " est le fichier de contrôle " + Quoted(names.SidePath()) +
                   " du jeu sous un autre nom : le découper remplacerait ce fichier. Découpez le fichier "
                   "d'origine.",
               sourcePath);
}

// One rule for a source that is a file of the set it would be cut into: a
// part (film.003) or the side file (film.sfv, with or without one to
// write). Beside a first part of that base that reads as a set, the source
// belongs to that set, which the split would replace: refused. Alone, it
// is refused when the commit would replace or remove it itself.
void RefuseSourceInSet(const SetNames& names, int partCount)
{
    RefuseSideFileSource(names, names.path());
    const std::string& name = names.name();
    if (!names.IsMember(name) || name.size() < names.base().size() + PartSet::kSuffixChars)
        return;
    const std::string tail = name.substr(names.base().size());
    const bool side = name == names.SideName();
    if (!side && (tail.size() < 2 || tail.find_first_not_of("0123456789", 1) != std::string::npos))
        return; // another program's list: not a file a split of ours writes
    const int k = side ? 0 : std::stoi(tail.substr(1));
    if (!side && k < 1)
        return;
    const std::string what = side ? "le fichier de contrôle" : "la partie " + std::to_string(k);
    if (SetStandsBeside(names))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(names.name()) + " est " + what + " du jeu " + Quoted(names.Part(1)) +
                   "\u00A0: le découper remplacerait ce jeu. Renommez-le avant de le découper.",
               names.path());
    if (side || k <= partCount)
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(names.path()) + " porte le nom de " +
                   (side ? "son propre fichier de contrôle" : "sa propre partie " + std::to_string(k)) +
                   "\u00A0: renommez-le avant de le découper.",
               names.path());
}

// What stands at each part's name now: no folder, not the source through a
// link; and the room an older part would give back.
std::vector<PlannedFile> ProbePartNames(const SplitPlan& plan, const std::string& sourcePath)
{
    std::vector<PlannedFile> files;
    for (int k = 1; k <= plan.partCount; ++k) {
        const std::string partPath = plan.names.Part(k);
        const auto fsPart = FsPath(partPath);
        std::error_code ec;
        const auto status = fs::symlink_status(fsPart, ec);
        if (ec && ec != std::errc::no_such_file_or_directory)
            throw FileError(ec, FileAction::Inspect, partPath);
        std::uint64_t replaced = 0;
        if (fs::exists(status)) {
            if (fs::is_regular_file(status) && fs::hard_link_count(fsPart, ec) == 1) {
                replaced = fs::file_size(fsPart, ec);
                if (ec)
                    replaced = 0;
            }
            if (fs::is_directory(fs::status(fsPart, ec)))
                Refuse(ErrorKind::InvalidArgument,
                       "La partie " + Quoted(partPath) + " ne peut être écrite : un dossier porte ce nom.", partPath);
            if (fs::equivalent(fsPart, FsPath(sourcePath), ec))
                Refuse(ErrorKind::InvalidArgument,
                       "La partie " + Quoted(partPath) + " désigne le fichier source lui-même.", partPath);
        }
        const auto index = static_cast<std::size_t>(k - 1);
        files.push_back(
            { plan.lengths().Size(index, PartLengths::Share(index, plan.length, plan.partBytes)), replaced });
    }
    return files;
}

// What the split will write, decided under the set's lock: what stands
// beside the source is what a crashed run's recovery left.
SplitPlan Plan(SetNames names, std::string field, std::int32_t sizeKb, const File& source)
{
    const std::string sourcePath = names.path();
    CheckPartSize(sourcePath, sizeKb);
    SplitPlan plan{ std::move(names), std::move(field), 0, 0, 0, {}, false, {}, {} };
    plan.length = source.Size();
    plan.partBytes = static_cast<std::uint64_t>(sizeKb) * PartSet::kKilobyte;
    plan.partCount = CountParts(sourcePath, plan.length, plan.partBytes);
    RefuseSourceInSet(plan.names, plan.partCount);
    const std::string longest = plan.names.PartName(plan.partCount);
    if (!NameFits(plan.names.directory(), longest))
        Refuse(ErrorKind::InvalidArgument,
               "Le nom " + Quoted(plan.names.name()) + " est trop long : la partie " + Quoted(longest) +
                   " dépasserait la longueur de nom permise.",
               sourcePath);
    plan.files = ProbePartNames(plan, sourcePath);
    return plan;
}

// A source whose first bytes read as a header of ours would come back
// from its plain parts as one of our sets, less those bytes.
void RefuseHeaderLikeStart(const std::string& sourcePath, File& source)
{
    if (FileHeader(source).reads())
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(sourcePath) +
                   " commence comme un en-tête de Qorvan Dererezi : ses parties sans en-tête seraient prises "
                   "pour un jeu de Qorvan Dererezi. Découpez-le sans --plain.",
               sourcePath);
}

// <source>.001 ... beside the source, for other programs; names are those
// of <source>.001. Decided under the set's lock, as Plan.
SplitPlan PlainPlan(SetNames names, const std::string& sourcePath, std::int32_t sizeKb, File& source)
{
    SplitPlan plan{ std::move(names), {}, 0, 0, 0, {}, true, {}, {} };
    const std::string& dir = plan.names.directory();
    CheckPartSize(sourcePath, sizeKb);
    plan.length = source.Size();
    plan.partBytes = static_cast<std::uint64_t>(sizeKb) * PartSet::kKilobyte;
    plan.partCount = CountParts(sourcePath, plan.length, plan.partBytes);
    RefuseHeaderLikeStart(sourcePath, source);
    RefuseSideFileSource(plan.names, sourcePath);
    const std::string longest = plan.names.PartName(plan.partCount);
    if (!NameFits(dir, longest) || !NameFits(dir, plan.names.SideName()))
        Refuse(ErrorKind::InvalidArgument,
               "Le nom " + Quoted(SplitPath(sourcePath, true)) + " est trop long : la partie " + Quoted(longest) +
                   " dépasserait la longueur de nom permise.",
               sourcePath);
    for (int k = plan.partCount + 1; k <= PartSet::kMaxParts; ++k) {
        std::error_code ec;
        if (fs::symlink_status(FsPath(plan.names.Part(k)), ec).type() != fs::file_type::regular)
            break;
        plan.stale.push_back(plan.names.Part(k));
    }
    plan.lists = OlderLists::Of(plan.names);
    plan.files = ProbePartNames(plan, sourcePath);
    return plan;
}

// Part i's bytes: the header and the first data bytes fill the first page
// of part 1 together, so that the rest of the copy lands on whole pages,
// which the kernel copies several times faster than bytes shifted by the
// header.
struct PartWriter {
    const SplitPlan& plan;
    File& source;
    PartSet::Header header;

    std::uint64_t Offset(int i) const { return PartLengths::Offset(static_cast<std::size_t>(i), plan.partBytes); }
    std::uint64_t Share(int i) const
    {
        return PartLengths::Share(static_cast<std::size_t>(i), plan.length, plan.partBytes);
    }
    // Data bytes written with the header rather than copied.
    std::uint64_t Head() const
    {
        return plan.lengths().header() == 0 ? 0 : std::min<std::uint64_t>(Share(0), kFirstPage - header.size());
    }

    void Write(int i, File& part, const RangeCopier::CopyFunction& copy)
    {
        std::uint64_t at = 0;
        std::uint64_t skip = 0;
        if (plan.lengths().Skip(static_cast<std::size_t>(i)) > 0) {
            std::vector<char> page(kFirstPage);
            std::copy(header.begin(), header.end(), page.begin());
            skip = Head();
            if (source.ReadAt(0, page.data() + header.size(), skip) != skip)
                SourceChanged(source.path());
            part.WriteAt(0, page.data(), header.size() + skip);
            at = header.size() + skip;
        }
        copy(source, Offset(i) + skip, part, at, Share(i) - skip);
    }

    [[noreturn]] static void SourceChanged(const std::string& path)
    {
        Refuse(ErrorKind::DamagedSet,
               "Le fichier " + Quoted(path) + " a changé pendant le découpage\u00A0: rien n'a été modifié.", path);
    }
};

// Writes every part into the transaction; with a side file, this thread
// hashes each new part, read back through its own descriptor once the
// helper has written it, so that the side file tells what the parts hold.
void WriteParts(PartWriter& writer, SetTransaction& set, SideFileWriter& sideFile, RangeCopier& copier,
                std::uint32_t mode)
{
    const SplitPlan& plan = writer.plan;
    std::vector<std::optional<File>> written(static_cast<std::size_t>(plan.partCount));
    RangeCopier::Alongside hash;
    if (sideFile.enabled())
        hash = [&](int i, const RangeCopier::Report& report) {
            File& part = *written[i];
            const auto index = static_cast<std::size_t>(i);
            const std::uint64_t skip = plan.lengths().Skip(index);
            const PartSet::Header header = skip > 0 ? FileHeader(part).Require() : PartSet::Header{};
            const std::uint64_t data = plan.lengths().Data(index, part.Size());
            copier.Hash(part, skip, data, *sideFile.Begin(i), report);
            sideFile.End(i, header.data(), skip, data);
            set.Written(part, mode);
            written[i].reset();
        };
    copier.CopyParts(
        plan.partCount,
        [&](int i, const RangeCopier::CopyFunction& copy) {
            File part = set.Create(plan.names.Part(i + 1));
            writer.Write(i, part, copy);
            if (sideFile.enabled())
                written[i] = std::move(part);
            else
                set.Written(part, mode);
        },
        hash, RangeCopier::Pace::AfterCopy);
}

// Copies, then checks that the source is still the file it was, unchanged,
// at its name: a file still being written is not cut.
void CutSource(const SplitPlan& plan, File& source, const File::Identity& before, SetTransaction& set,
               SideFileWriter& sideFile, RangeCopier& copier, EventPacer& pacer)
{
    PartWriter writer{ plan, source,
                       plan.plain ? PartSet::Header{} : PartSet::EncodeHeader(plan.extensionField, plan.partCount) };
    try {
        WriteParts(writer, set, sideFile, copier, CreationMode(source.Mode()));
    } catch (const EngineError& e) {
        if (e.kind() != ErrorKind::Cancelled && source.Identify() != before)
            PartWriter::SourceChanged(source.path());
        throw;
    }
    pacer.Advance(writer.Head()); // the host hears of every byte, those too
    bool same = source.Identify() == before;
    try {
        same = same && File::OpenRead(source.path()).Identify() == before;
    } catch (const EngineError&) {
        same = false;
    }
    if (!same)
        PartWriter::SourceChanged(source.path());
}

} // namespace

namespace {

// Everything after the plan, under the set's lock. notice gets what the
// user should hear of the side file once the set is in place.
EngineResult SplitLocked(const SplitPlan& plan, File& source, const File::Identity& before, Folder& folder,
                         const HiddenNames& hidden, EngineHost& host, const SplitOptions& options,
                         std::vector<std::string>& notices)
{
    const BusyFiles busy({ source.path(), plan.names.Claim() });
    source.AdviseSequential();
    CheckRoom(plan.names.directory(), plan.files, "l'ancien jeu " + Quoted(plan.names.Part(1)));
    SideFileWriter sideFile(options.writeSideFile, plan.names, plan.partCount, plan.plain);

    EventPacer pacer(host, plan.length, plan.partCount);
    RangeCopier copier(pacer, options.environment);
    // Every part is written beside the older set, which stays whole until
    // the new one is complete and on the disk.
    SetTransaction set(folder, hidden, SetLabel(plan.names), options.environment.commitStep);
    set.Retire(plan.names.Part(1));
    for (const auto& older : plan.stale)
        set.Retire(older);
    // Other programs' lists of the older plain set would call the new one
    // damaged: they go with it.
    for (const auto& list : plan.lists.own)
        set.Retire(list);
    // The older side file goes with the older set, whether a new one comes.
    if (sideFile.replacesOlder())
        set.Retire(sideFile.sidePath());
    CutSource(plan, source, before, set, sideFile, copier, pacer);
    if (sideFile.enabled()) {
        File side = set.Create(sideFile.sidePath());
        sideFile.Write(side);
        set.Written(side, SideFileWriter::FileMode(CreationMode(source.Mode())));
    }
    copier.Run([&](const RangeCopier::Checkpoint& checkpoint) { set.MakeDurable(checkpoint); });
    source.Close();
    pacer.LastCall();
    notices.push_back(set.Commit());
    notices.push_back(sideFile.Notice());
    notices.push_back(plan.lists.Notice());

    EngineResult result{ {}, { source.path() }, plan.length, {}, {} };
    for (int k = 1; k <= plan.partCount; ++k)
        result.files.push_back(plan.names.Part(k));
    return result;
}

} // namespace

void SplitFile(const std::string& sourcePath, std::int32_t sizeKb, EngineHost& host, const SplitOptions& options)
{
    // Before anything is opened: Windows would open another file than
    // the one named.
    RequireKeptName(sourcePath);
    // The source is only ever read: a missing one is reported, not created.
    File source = File::OpenRead(sourcePath);
    const File::Identity before = source.Identify();
    if (before.size == 0)
        return; // nothing to cut; the user's empty file stays

    std::string field;
    SetNames names = options.plain ? SetNames(sourcePath + PartSuffix(1)) : ReadNames(sourcePath, field);
    EngineResult result;
    std::vector<std::string> notices;
    {
        // The folder is held, and the lock taken, before anything is
        // looked at; the lock goes before the completion box, which may
        // stay open a long time.
        Folder folder(names.directory());
        const HiddenNames hidden(names.base(), folder.NameLimit());
        const std::string operation = "découpage de " + Quoted(SplitPath(sourcePath, true));
        const LockedSet locked(folder, hidden, SetLabel(names), operation, LockedSet::Leftover::Remove, host,
                               options.environment.commitStep);
        // What a killed join of the older set left goes with it.
        const auto rebuilt = options.plain
            ? nullptr
            : LockRebuilt(folder, hidden, names.Output(names.ThroughHeader()->extension), operation,
                          LockedSet::Leftover::Remove, host, options.environment.commitStep, SetLock::Access::Write);
        const SplitPlan plan = options.plain ? PlainPlan(std::move(names), sourcePath, sizeKb, source)
                                             : Plan(std::move(names), std::move(field), sizeKb, source);
        result = SplitLocked(plan, source, before, folder, hidden, host, options, notices);
    }
    host.Finished(result);
    for (const auto& notice : notices)
        if (!notice.empty())
            host.Notice(Typeset(notice));
    host.ShowMessage(kSplitDone, kSplitTitle);
}

} // namespace Fonctions
