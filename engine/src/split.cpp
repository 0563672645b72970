#include "fonctions.h"

#include "busyfiles.h"
#include "eventpacer.h"
#include "file.h"
#include "fileerror.h"
#include "partset.h"
#include "rangecopier.h"
#include "sidefilewriter.h"
#include "roomcheck.h"
#include "text.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace Fonctions {

namespace {

const char* const kSplitDone = "Découpage Terminé. Qorvan Technology ";
const char* const kSplitTitle = "Qorvan Découper";

// Everything the split decided before touching the disk.
struct SplitPlan {
    std::uint64_t partBytes = 0;
    std::uint64_t length = 0;
    int partCount = 0;
    std::string extensionField; // Windows-1252
    std::vector<std::string> partPaths;
    std::vector<PlannedFile> files;
    std::string setClaim;
};

SplitPlan Plan(const std::string& sourcePath, std::int32_t sizeKb, const File& source)
{
    using namespace PartSet;
    SplitPlan plan;
    const std::string name = SplitPath(sourcePath, true);
    const std::string dir = SplitPath(sourcePath, false);

    const auto chars = Text::DecodeUtf8(name);
    if (!chars)
        throw EngineError(ErrorKind::InvalidArgument,
                     "Le nom du fichier « " + sourcePath + " » n'est pas un texte UTF-8 valide.", sourcePath);
    if (chars->size() < kSuffixChars)
        throw EngineError(ErrorKind::InvalidArgument,
                     "Le nom du fichier « " + name + " » doit compter au moins quatre caractères.", sourcePath);
    if (sizeKb < 1)
        throw EngineError(ErrorKind::InvalidArgument,
                     "Impossible de découper « " + sourcePath +
                         " » : la taille des parties doit être d'au moins 1 Ko (demandé : " +
                         std::to_string(sizeKb) + " Ko).",
                     sourcePath);
    if (sizeKb > kMaxPartSizeKb)
        throw EngineError(ErrorKind::Overflow,
                     "Impossible de découper « " + sourcePath +
                         " » : la taille des parties ne peut dépasser 2097151 Ko (demandé : " +
                         std::to_string(sizeKb) + " Ko).",
                     sourcePath);

    const std::u32string_view all(*chars);
    const std::string base = Text::EncodeUtf8(all.substr(0, all.size() - kSuffixChars));
    const auto field = Text::ToWindows1252(all.substr(all.size() - kExtensionSize));
    if (!field)
        throw EngineError(ErrorKind::InvalidArgument,
                     "Les trois derniers caractères du nom « " + name +
                         " » ne s'écrivent pas dans le jeu de caractères de l'en-tête (Windows-1252).",
                     sourcePath);
    plan.extensionField = *field;
    plan.setClaim = SetClaim(dir, base);

    plan.length = source.Size();
    plan.partBytes = static_cast<std::uint64_t>(sizeKb) * kKilobyte;
    const std::uint64_t count = (plan.length + plan.partBytes - 1) / plan.partBytes;
    if (count > static_cast<std::uint64_t>(kMaxParts)) {
        const std::uint64_t perPart = kMaxParts * kKilobyte;
        const std::uint64_t minKb = (plan.length + perPart - 1) / perPart;
        if (minKb > static_cast<std::uint64_t>(kMaxPartSizeKb))
            throw EngineError(ErrorKind::InvalidArgument,
                         "Le fichier « " + sourcePath +
                             " » est trop volumineux : même avec des parties de 2097151 Ko, il en faudrait plus "
                             "de 999.",
                         sourcePath);
        throw EngineError(ErrorKind::InvalidArgument,
                     "Le fichier « " + sourcePath + " » demanderait " + std::to_string(count) +
                         " parties, et un jeu en compte au plus 999 : choisissez une taille d'au moins " +
                         std::to_string(minKb) + " Ko.",
                     sourcePath);
    }
    plan.partCount = static_cast<int>(count);

    // No part may land on the source, whether by name (x.001 is its own
    // first part) or through a link; nor on a folder.
    std::error_code ec;
    for (int k = 1; k <= plan.partCount; ++k) {
        std::string partName = base + PartSuffix(k);
        std::string partPath = dir + partName;
        if (partName == name)
            throw EngineError(ErrorKind::InvalidArgument,
                         "Le fichier « " + sourcePath + " » porte le nom de sa propre partie " +
                             std::to_string(k) + " : renommez-le avant de le découper.",
                         sourcePath);
        const auto fsPart = FsPath(partPath);
        const auto status = std::filesystem::symlink_status(fsPart, ec);
        if (ec && ec != std::errc::no_such_file_or_directory)
            throw FileError(ec, FileAction::Inspect, partPath);
        std::uint64_t replaced = 0;
        if (std::filesystem::exists(status)) {
            // An older part gives its room back once the new one replaces it.
            if (std::filesystem::is_regular_file(status) && std::filesystem::hard_link_count(fsPart, ec) == 1) {
                replaced = std::filesystem::file_size(fsPart, ec);
                if (ec)
                    replaced = 0;
            }
            if (std::filesystem::is_directory(std::filesystem::status(fsPart, ec)))
                throw EngineError(ErrorKind::InvalidArgument,
                             "La partie « " + partPath + " » ne peut être écrite : un dossier porte ce nom.",
                             partPath);
            if (std::filesystem::equivalent(fsPart, FsPath(sourcePath), ec))
                throw EngineError(ErrorKind::InvalidArgument,
                             "La partie « " + partPath + " » désigne le fichier source lui-même.", partPath);
        }
        const std::uint64_t share = std::min(plan.partBytes, plan.length - (k - 1) * plan.partBytes);
        plan.files.push_back({k == 1 ? share + kHeaderSize : share, replaced});
        plan.partPaths.push_back(std::move(partPath));
    }
    return plan;
}

} // namespace

void SplitFile(const std::string& sourcePath, std::int32_t sizeKb, EngineHost& host, const SplitOptions& options)
{
    // The source is only ever read: a missing one is reported, not created.
    File source = File::OpenRead(sourcePath);
    if (source.Size() == 0)
        return; // nothing to cut; the user's empty file stays

    const SplitPlan plan = Plan(sourcePath, sizeKb, source);
    const BusyFiles busy({sourcePath, plan.setClaim});
    source.AdviseSequential();

    const std::string dir = SplitPath(sourcePath, false);
    SideFileWriter sideFile(options.writeSideFile, sourcePath, plan.partPaths);
    CheckRoom(dir, plan.files);
    EventPacer pacer(host, plan.length, plan.partCount);
    RangeCopier copier(pacer);
    std::vector<std::string> written;
    std::string pending; // the temporary file being filled, if any

    try {
        for (int k = 1; k <= plan.partCount; ++k) {
            pacer.PartStart();
            const std::uint64_t offset = static_cast<std::uint64_t>(k - 1) * plan.partBytes;
            const std::uint64_t share = std::min(plan.partBytes, plan.length - offset);
            {
                // Each part is filled under a temporary name and appears
                // complete, replacing whatever had its name.
                File part = File::CreateTemporary(dir, plan.partPaths[k - 1]);
                pending = part.path();
                std::uint64_t at = 0;
                const auto header = PartSet::EncodeHeader(plan.extensionField, plan.partCount);
                if (k == 1) {
                    part.WriteAt(0, reinterpret_cast<const char*>(header.data()), header.size());
                    at = header.size();
                }
                copier.Copy(source, offset, part, at, share, sideFile.Begin(k - 1));
                sideFile.End(k - 1, header.data(), k == 1 ? header.size() : 0, share);
                part.Close();
            }
            if (k == 1)
                sideFile.RemoveOlder();
            RenameReplace(pending, plan.partPaths[k - 1]);
            pending.clear();
            written.push_back(plan.partPaths[k - 1]);
        }
        source.Close();
        if (sideFile.enabled()) {
            pending = sideFile.WriteTemporary();
            RenameReplace(pending, sideFile.sidePath());
            pending.clear();
        }
    } catch (...) {
        if (!pending.empty())
            RemoveQuietly(pending);
        for (const auto& path : written)
            RemoveQuietly(path);
        throw;
    }

    host.ShowMessage(kSplitDone, kSplitTitle);
}

} // namespace Fonctions
