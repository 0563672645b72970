#include "fonctions.h"

#include "busyfiles.h"
#include "eventpacer.h"
#include "file.h"
#include "fileerror.h"
#include "partset.h"
#include "partverifier.h"
#include "plainset.h"
#include "plainverifier.h"
#include "rangecopier.h"
#include "roomcheck.h"
#include "setnames.h"
#include "settransaction.h"

#include <filesystem>
#include <functional>
#include <vector>

namespace Fonctions {

namespace {

const char* const kJoinDone = "La jonction du Fichier terminée. Qorvan Technology!!";
const char* const kJoinTitle = "Message ...";

namespace fs = std::filesystem;

struct JoinPlan {
    SetInfo info;
    std::string directory;
    std::string claim;
    std::vector<std::string> partPaths;
    std::vector<std::uint64_t> partSizes;
    std::uint64_t olderOutput = 0; // bytes of an older file of the output's name
    std::uint64_t header = 0;      // bytes of part 1 that are not data
};

// How the parts are checked while they are copied: part(copier, part file,
// index, report) hashes what the helper copies, after() runs once every
// part is copied, before anything is made durable.
struct JoinChecks {
    std::function<void(RangeCopier&, File&, int, const std::function<void()>&)> part;
    std::function<void()> after;
};

[[noreturn]] void Refuse(ErrorKind kind, const std::string& text, const std::string& path)
{
    throw EngineError(kind, text, path);
}

PartSet::Header ReadHeader(const std::string& firstPartPath)
{
    using PartSet::kHeaderSize;
    PartSet::Header header{};
    File first = File::OpenRead(firstPartPath);
    if (first.Size() < kHeaderSize)
        Refuse(ErrorKind::DamagedSet,
               "Le fichier " + Quoted(firstPartPath) + " est trop court pour contenir l'en-tête de 8 octets.",
               firstPartPath);
    if (first.ReadAt(0, reinterpret_cast<char*>(header.data()), header.size()) != header.size())
        Refuse(ErrorKind::DamagedSet, "Le fichier " + Quoted(firstPartPath) + " a été raccourci pendant sa lecture.",
               firstPartPath);
    first.Close();
    return header;
}

// The count and the extension, each refused when a split cannot have
// written it or when it would not give a usable name.
void ReadFields(const PartSet::Header& header, const SetNames& names, JoinPlan& plan)
{
    const std::string& firstPartPath = names.path();
    const PartSet::HeaderFields fields = PartSet::DecodeHeader(header);
    const auto count = PartSet::ParseCount(header);
    if (!count)
        Refuse(ErrorKind::TypeMismatch,
               "Type incompatible : l'en-tête de " + Quoted(firstPartPath) + " annonce " +
                   Quoted(fields.countField) + " parties au lieu d'un nombre de 1 à 999.",
               firstPartPath);
    if (!SafeExtension(fields.extension))
        Refuse(ErrorKind::DamagedSet,
               "L'en-tête de " + Quoted(firstPartPath) + " porte une extension invalide " +
                   Quoted(fields.extension) + ".",
               firstPartPath);
    const std::string outputName = names.OutputName(fields.extension);
    if (!NameFits(names.directory(), outputName))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier rassemblé " + Quoted(outputName) +
                   " aurait un nom trop long pour le système de fichiers : renommez les parties de " +
                   Quoted(firstPartPath) + " avec un nom plus court.",
               firstPartPath);
    plan.info.partCount = *count;
    plan.info.extension = fields.extension;
    plan.info.outputPath = names.Output(fields.extension);
}

// Every part as a split would have made it, in number order; the first
// that is not right is named.
void CheckParts(const SetNames& names, JoinPlan& plan)
{
    const int count = plan.info.partCount;
    std::uint64_t share = 0; // data bytes of every part but the last
    std::uint64_t total = 0;
    for (int k = 1; k <= count; ++k) {
        std::string path = names.Part(k);
        std::error_code ec;
        const auto status = fs::status(FsPath(path), ec);
        if (!fs::exists(status)) {
            if (ec && ec != std::errc::no_such_file_or_directory)
                throw FileError(ec, FileAction::Inspect, path);
            Refuse(ErrorKind::FileNotFound,
                   "Partie " + std::to_string(k) + " sur " + std::to_string(count) + " manquante : " + Quoted(path) +
                       ".",
                   path);
        }
        if (!fs::is_regular_file(status))
            Refuse(ErrorKind::DamagedSet, "La partie " + Quoted(path) + " n'est pas un fichier ordinaire.", path);
        const std::uint64_t size = fs::file_size(FsPath(path), ec);
        if (ec)
            throw FileError(ec, FileAction::Inspect, path);

        std::uint64_t data = size;
        if (k == 1) {
            if (size < PartSet::kHeaderSize)
                Refuse(ErrorKind::DamagedSet,
                       "La partie 1 " + Quoted(path) + " est trop courte pour contenir l'en-tête.", path);
            data = size - PartSet::kHeaderSize;
            share = data;
            // A split never writes a part without data, not even the only
            // one of a set.
            if (share == 0)
                Refuse(ErrorKind::DamagedSet,
                       "La partie 1 " + Quoted(path) + " ne contient aucune donnée après l'en-tête.", path);
        } else if (k < count ? data != share : (data == 0 || data > share)) {
            Refuse(ErrorKind::DamagedSet,
                   "La partie " + std::to_string(k) + " " + Quoted(path) + " mesure " + std::to_string(size) +
                       " octets, ce qui ne correspond pas à un jeu de parties de " + std::to_string(share) +
                       " octets : jeu endommagé ou incomplet.",
                   path);
        }
        total += data;
        plan.partPaths.push_back(std::move(path));
        plan.partSizes.push_back(size);
    }
    plan.info.outputSize = total;
}

void ProbeOutput(JoinPlan& plan)
{
    const std::string& output = plan.info.outputPath;
    std::error_code ec;
    const auto status = fs::symlink_status(FsPath(output), ec);
    if (fs::is_directory(fs::status(FsPath(output), ec)))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(output) + " ne peut être écrit : un dossier porte ce nom.", output);
    if (fs::is_regular_file(status)) {
        plan.olderOutput = fs::file_size(FsPath(output), ec);
        if (ec)
            plan.olderOutput = 0;
    }
}

JoinPlan Plan(const std::string& firstPartPath)
{
    const SetNames names(firstPartPath);
    if (names.tooShort())
        Refuse(ErrorKind::InvalidArgument,
               "Le nom " + Quoted(names.name()) + " est trop court pour celui d'une première partie (*.001).",
               firstPartPath);
    JoinPlan plan;
    plan.header = PartSet::kHeaderSize;
    plan.directory = names.directory();
    plan.claim = names.Claim();
    ReadFields(ReadHeader(firstPartPath), names, plan);
    CheckParts(names, plan);
    ProbeOutput(plan);
    return plan;
}

// A plain set as the join takes it: whole parts, no header.
JoinPlan PlainPlan(const PlainSet& set)
{
    if (!set.problems().empty()) {
        const PartProblem& first = set.problems().front();
        const bool missing = !set.parts()[static_cast<std::size_t>(first.part - 1)].size;
        Refuse(missing ? ErrorKind::FileNotFound : ErrorKind::DamagedSet, first.description, first.path);
    }
    JoinPlan plan;
    plan.directory = set.directory();
    plan.claim = set.Claim();
    plan.info.partCount = set.partCount();
    plan.info.outputPath = set.OutputPath();
    plan.info.outputSize = set.size();
    const std::string outputName = SplitPath(plan.info.outputPath, true);
    if (!NameFits(plan.directory, outputName))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier rassemblé " + Quoted(outputName) + " aurait un nom trop long pour le système de fichiers.",
               plan.info.outputPath);
    for (const auto& part : set.parts()) {
        plan.partPaths.push_back(part.path);
        plan.partSizes.push_back(*part.size);
    }
    ProbeOutput(plan);
    return plan;
}

JoinChecks DesignedChecks(PartVerifier& verifier, const JoinPlan& plan)
{
    JoinChecks checks;
    if (verifier.active())
        checks.part = [&verifier, &plan](RangeCopier& copier, File& part, int i,
                                         const std::function<void()>& report) {
            const auto index = static_cast<std::size_t>(i);
            const std::uint64_t skip = i == 0 ? plan.header : 0;
            copier.Hash(part, skip, plan.partSizes[index] - skip, *verifier.Begin(index, part), report);
            verifier.End(static_cast<std::size_t>(i));
        };
    return checks;
}

JoinChecks PlainChecks(PlainVerifier& verifier, const JoinPlan& plan)
{
    JoinChecks checks;
    if (!verifier.active())
        return checks;
    checks.part = [&verifier, &plan](RangeCopier& copier, File& part, int i, const std::function<void()>& report) {
        const auto index = static_cast<std::size_t>(i);
        verifier.Begin(index);
        copier.Hash(part, 0, plan.partSizes[index],
                    [&verifier](const char* data, std::size_t size) { verifier.Feed(data, size); }, report);
        if (const auto problem = verifier.End(index))
            Refuse(ErrorKind::DamagedSet, *problem + " Récupérez cette partie à nouveau ; rien n'a été écrit.",
                   plan.partPaths[index]);
    };
    checks.after = [&verifier, &plan] {
        if (const auto problem = verifier.Finish())
            Refuse(ErrorKind::DamagedSet, *problem + " Rien n'a été écrit.", plan.info.outputPath);
    };
    return checks;
}

void RunJoin(const JoinPlan& plan, const JoinChecks& checks, EngineHost& host);

} // namespace

std::optional<PlainSetInfo> FindPlainSet(const std::string& firstPartPath)
{
    try {
        const PlainSet set = PlainSet::Scan(firstPartPath);
        if (set.validHeader() || !set.problems().empty())
            return std::nullopt;
        return PlainSetInfo{set.partCount(), set.size(), set.OutputPath(), set.damagedHeader()};
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

SetInfo CheckSet(const std::string& firstPartPath, const JoinOptions& options)
{
    if (options.plain) {
        const PlainSet set = PlainSet::Scan(firstPartPath);
        if (!set.validHeader())
            return PlainPlan(set).info;
    }
    return Plan(firstPartPath).info;
}

void JoinFiles(const std::string& firstPartPath, EngineHost& host, const JoinOptions& options)
{
    if (options.plain) {
        const PlainSet set = PlainSet::Scan(firstPartPath);
        if (!set.validHeader()) {
            const JoinPlan plan = PlainPlan(set);
            const BusyFiles busy({plan.claim, plan.info.outputPath});
            // Side files are read before anything is written.
            PlainVerifier verifier(set);
            RunJoin(plan, PlainChecks(verifier, plan), host);
            return;
        }
    }
    const JoinPlan plan = Plan(firstPartPath);
    const BusyFiles busy({plan.claim, plan.info.outputPath});
    // A side file beside the set is read before anything is written.
    PartVerifier verifier(plan.partPaths);
    RunJoin(plan, DesignedChecks(verifier, plan), host);
}

namespace {

void RunJoin(const JoinPlan& plan, const JoinChecks& checks, EngineHost& host)
{
    const std::string& outputPath = plan.info.outputPath;
    // The output is written whole before an older one of its name goes.
    CheckRoom(plan.directory, {{plan.info.outputSize, plan.olderOutput}},
              "l'ancien fichier " + Quoted(outputPath));

    EventPacer pacer(host, plan.info.outputSize, plan.info.partCount);
    RangeCopier copier(pacer);
    // Built under a temporary name: a failed join leaves no partial output
    // and an older file of that name intact.
    SetTransaction set(plan.directory);
    {
        File output = set.Create(outputPath);
        output.AdviseSequential();
        std::uint32_t mode = 0;
        const int count = static_cast<int>(plan.partPaths.size());
        const auto skip = [&](int i) { return i == 0 ? plan.header : std::uint64_t{0}; };
        std::vector<std::uint64_t> at(plan.partPaths.size(), 0); // where each part lands in the output
        for (int i = 1; i < count; ++i)
            at[i] = at[i - 1] + plan.partSizes[i - 1] - skip(i - 1);
        // The whole set goes to the helper at once; with a side file, this
        // thread reads every part again from the cache and checks it.
        std::function<void(int, const std::function<void()>&)> check;
        if (checks.part)
            check = [&](int i, const std::function<void()>& report) {
                File part = File::OpenRead(plan.partPaths[i]);
                checks.part(copier, part, i, report);
            };
        copier.CopyParts(
            count,
            [&](int i, const RangeCopier::CopyFunction& copy) {
                File part = File::OpenRead(plan.partPaths[i]);
                if (part.Size() != plan.partSizes[i])
                    Refuse(ErrorKind::DamagedSet,
                           "La partie " + Quoted(part.path()) + " a changé depuis sa vérification.", part.path());
                if (i == 0)
                    mode = CreationMode(part.Mode()); // the output is as private as the set
                part.AdviseSequential();
                copy(part, skip(i), output, at[i], plan.partSizes[i] - skip(i));
                part.Close();
            },
            check);
        if (checks.after)
            checks.after();
        set.Written(output, mode);
    }
    copier.Run([&](const std::function<void()>& checkpoint) { set.MakeDurable(checkpoint); });
    pacer.LastCall();
    set.Commit();

    host.Finished({{outputPath}, plan.partPaths, plan.info.outputSize});
    host.ShowMessage(kJoinDone, kJoinTitle);
}

} // namespace

} // namespace Fonctions
