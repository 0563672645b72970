#include "fonctions.h"

#include "busyfiles.h"
#include "eventpacer.h"
#include "file.h"
#include "fileerror.h"
#include "partset.h"
#include "rangecopier.h"
#include "sidefilewriter.h"
#include "roomcheck.h"
#include "setnames.h"
#include "settransaction.h"
#include "text.h"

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
};

[[noreturn]] void Refuse(ErrorKind kind, const std::string& text, const std::string& path)
{
    throw EngineError(kind, text, path);
}

// The name gives the base, the header's extension field and the name a
// join will write: all three must work before any part is written.
SetNames ReadNames(const std::string& sourcePath, std::string& field1252)
{
    SetNames names(sourcePath);
    if (names.tooShort())
        Refuse(ErrorKind::InvalidArgument,
               "Le nom du fichier " + Quoted(names.name()) + " doit compter au moins quatre caractères.", sourcePath);
    const auto field = Text::ToWindows1252(*Text::DecodeUtf8(names.extensionField()));
    if (!field)
        Refuse(ErrorKind::InvalidArgument,
               "Les trois derniers caractères du nom " + Quoted(names.name()) +
                   " ne s'écrivent pas dans le jeu de caractères de l'en-tête (Windows-1252).",
               sourcePath);
    field1252 = *field;
    // What the join will read back from the header.
    PartSet::Header header = PartSet::EncodeHeader(*field, 1);
    const std::string extension = PartSet::DecodeHeader(header).extension;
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
                   " : la taille des parties doit être d'au moins 1 Ko (demandé : " + std::to_string(sizeKb) +
                   " Ko).",
               sourcePath);
    if (sizeKb > PartSet::kMaxPartSizeKb)
        Refuse(ErrorKind::Overflow,
               "Impossible de découper " + Quoted(sourcePath) +
                   " : la taille des parties ne peut dépasser 2097151 Ko (demandé : " + std::to_string(sizeKb) +
                   " Ko).",
               sourcePath);
}

int CountParts(const std::string& sourcePath, std::uint64_t length, std::uint64_t partBytes)
{
    using namespace PartSet;
    const std::uint64_t count = (length + partBytes - 1) / partBytes;
    if (count <= static_cast<std::uint64_t>(kMaxParts))
        return static_cast<int>(count);
    const std::uint64_t perPart = kMaxParts * kKilobyte;
    const std::uint64_t minKb = (length + perPart - 1) / perPart;
    if (minKb > static_cast<std::uint64_t>(kMaxPartSizeKb))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(sourcePath) +
                   " est trop volumineux : même avec des parties de 2097151 Ko, il en faudrait plus de 999.",
               sourcePath);
    Refuse(ErrorKind::InvalidArgument,
           "Le fichier " + Quoted(sourcePath) + " demanderait " + std::to_string(count) +
               " parties, et un jeu en compte au plus 999 : choisissez une taille d'au moins " +
               std::to_string(minKb) + " Ko.",
           sourcePath);
}

// A source named like a part (film.003) is cut into parts of the same
// base (film.001, ...). When that is its own name, or when a first part of
// that base with a readable header stands beside it (the source belongs to
// that set, current or older), the split would destroy the very set the
// user holds it from: refused.
void RefuseSetOfItsOwn(const SetNames& names, int partCount)
{
    const std::string& name = names.name();
    const std::string tail = name.substr(name.size() - PartSet::kSuffixChars);
    if (tail[0] != '.' || !std::all_of(tail.begin() + 1, tail.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return;
    const int k = std::stoi(tail.substr(1));
    if (k < 1)
        return;
    if (k <= partCount)
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(names.path()) + " porte le nom de sa propre partie " + std::to_string(k) +
                   " : renommez-le avant de le découper.",
               names.path());
    const std::string first = names.Part(1);
    std::error_code ec;
    if (!fs::is_regular_file(fs::status(FsPath(first), ec)))
        return;
    std::optional<int> count;
    try {
        File f = File::OpenRead(first);
        PartSet::Header header{};
        if (f.ReadAt(0, reinterpret_cast<char*>(header.data()), header.size()) == header.size())
            count = PartSet::ParseCount(header);
    } catch (const EngineError&) {
        return; // unreadable: not a set anybody can join
    }
    if (count)
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(names.name()) + " est la partie " + std::to_string(k) + " du jeu " +
                   Quoted(first) + " : le découper remplacerait les parties de ce jeu. "
                   "Renommez-le avant de le découper.",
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
        const std::uint64_t share = std::min(plan.partBytes, plan.length - (k - 1) * plan.partBytes);
        files.push_back({k == 1 && !plan.plain ? share + PartSet::kHeaderSize : share, replaced});
    }
    return files;
}

SplitPlan Plan(const std::string& sourcePath, std::int32_t sizeKb, const File& source)
{
    std::string field;
    SetNames names = ReadNames(sourcePath, field);
    CheckPartSize(sourcePath, sizeKb);
    SplitPlan plan{std::move(names), std::move(field), 0, 0, 0, {}, false, {}};
    plan.length = source.Size();
    plan.partBytes = static_cast<std::uint64_t>(sizeKb) * PartSet::kKilobyte;
    plan.partCount = CountParts(sourcePath, plan.length, plan.partBytes);
    RefuseSetOfItsOwn(plan.names, plan.partCount);
    plan.files = ProbePartNames(plan, sourcePath);
    return plan;
}

// A source whose first bytes read as a header of ours would come back
// from its plain parts as one of our sets, less those bytes.
void RefuseHeaderLikeStart(const std::string& sourcePath, File& source)
{
    PartSet::Header start{};
    if (source.ReadAt(0, reinterpret_cast<char*>(start.data()), start.size()) == start.size() &&
        PartSet::ParseCount(start))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(sourcePath) +
                   " commence comme un en-tête de Qorvan Dererezi : ses parties sans en-tête seraient prises "
                   "pour un jeu de Qorvan Dererezi. Découpez-le sans --plain.",
               sourcePath);
}

// <source>.001 ... beside the source, for other programs.
SplitPlan PlainPlan(const std::string& sourcePath, std::int32_t sizeKb, File& source)
{
    SplitPlan plan{SetNames(sourcePath + PartSuffix(1)), {}, 0, 0, 0, {}, true, {}};
    const std::string& dir = plan.names.directory();
    CheckPartSize(sourcePath, sizeKb);
    plan.length = source.Size();
    plan.partBytes = static_cast<std::uint64_t>(sizeKb) * PartSet::kKilobyte;
    plan.partCount = CountParts(sourcePath, plan.length, plan.partBytes);
    RefuseHeaderLikeStart(sourcePath, source);
    const std::string longest = plan.names.PartName(plan.partCount);
    if (!NameFits(dir, longest) || !NameFits(dir, plan.names.base() + ".sfv"))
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
    plan.files = ProbePartNames(plan, sourcePath);
    return plan;
}

} // namespace

void SplitFile(const std::string& sourcePath, std::int32_t sizeKb, EngineHost& host, const SplitOptions& options)
{
    // The source is only ever read: a missing one is reported, not created.
    File source = File::OpenRead(sourcePath);
    if (source.Size() == 0)
        return; // nothing to cut; the user's empty file stays

    const SplitPlan plan = options.plain ? PlainPlan(sourcePath, sizeKb, source) : Plan(sourcePath, sizeKb, source);
    const BusyFiles busy({sourcePath, plan.names.Claim()});
    source.AdviseSequential();
    const std::string& dir = plan.names.directory();
    CheckRoom(dir, plan.files, "l'ancien jeu " + Quoted(plan.names.Part(1)));
    const std::uint32_t mode = CreationMode(source.Mode());
    std::vector<std::string> partPaths;
    for (int k = 1; k <= plan.partCount; ++k)
        partPaths.push_back(plan.names.Part(k));
    SideFileWriter sideFile(options.writeSideFile, sourcePath, partPaths);

    EventPacer pacer(host, plan.length, plan.partCount);
    RangeCopier copier(pacer);
    // Every part is written beside the older set, which stays whole until
    // the new one is complete and on the disk.
    SetTransaction set(dir);
    set.RemoveFirst(plan.names.Part(1));
    for (const auto& older : plan.stale)
        set.RemoveFirst(older);
    // The older side file goes with the older set, whether a new one comes.
    if (sideFile.replacesOlder())
        set.RemoveFirst(sideFile.sidePath());
    std::optional<File> side; // created second, so renamed just before part 1
    std::uint64_t head = 0;   // data bytes written with the header, not copied
    EngineResult result;
    const auto header = plan.plain ? PartSet::Header{} : PartSet::EncodeHeader(plan.extensionField, plan.partCount);
    const std::size_t headerSize = plan.plain ? 0 : header.size();
    const auto offset = [&](int i) { return static_cast<std::uint64_t>(i) * plan.partBytes; };
    const auto share = [&](int i) { return std::min(plan.partBytes, plan.length - offset(i)); };
    // The whole set goes to the helper at once; with a side file, this
    // thread hashes each part's share of the source meanwhile.
    std::function<void(int, const std::function<void()>&)> hash;
    if (sideFile.enabled())
        hash = [&](int i, const std::function<void()>& report) {
            copier.Hash(source, offset(i), share(i), *sideFile.Begin(i), report);
            sideFile.End(i, header.data(), i == 0 ? headerSize : 0, share(i));
        };
    copier.CopyParts(
        plan.partCount,
        [&](int i, const RangeCopier::CopyFunction& copy) {
            File part = set.Create(plan.names.Part(i + 1));
            std::uint64_t at = 0;
            std::uint64_t skip = 0;
            if (i == 0 && sideFile.enabled())
                side = set.Create(sideFile.sidePath());
            if (i == 0 && !plan.plain) {
                // The header and the first bytes of data fill the first page
                // together: the rest of the copy then lands on whole pages,
                // which the kernel copies several times faster than bytes
                // shifted by the header.
                std::vector<char> page(kFirstPage);
                std::copy(header.begin(), header.end(), page.begin());
                head = skip = std::min<std::uint64_t>(share(0), kFirstPage - header.size());
                if (source.ReadAt(0, page.data() + header.size(), head) != head)
                    Refuse(ErrorKind::DamagedSet,
                           "Le fichier " + Quoted(sourcePath) +
                               " est plus court que prévu : il a été modifié pendant l'opération.",
                           sourcePath);
                part.WriteAt(0, page.data(), header.size() + head);
                at = header.size() + head;
            }
            copy(source, offset(i) + skip, part, at, share(i) - skip);
            set.Written(part, mode);
        },
        hash);
    pacer.Advance(head); // the host hears of every byte, those too
    for (int k = 1; k <= plan.partCount; ++k)
        result.files.push_back(plan.names.Part(k));
    if (side) {
        sideFile.Write(*side);
        set.Written(*side, mode);
    }
    copier.Run([&](const std::function<void()>& checkpoint) { set.MakeDurable(checkpoint); });
    source.Close();
    pacer.LastCall();
    set.Commit();

    result.read = {sourcePath};
    result.dataBytes = plan.length;
    host.Finished(result);
    host.ShowMessage(kSplitDone, kSplitTitle);
}

} // namespace Fonctions
