// VerifySet: every part of a set checked and every bad one named, against
// the side file's CRCs when there is one.
#include "fonctions.h"

#include "crc32.h"
#include "eventpacer.h"
#include "file.h"
#include "fileerror.h"
#include "partset.h"
#include "plainset.h"
#include "plainverifier.h"
#include "sfv.h"
#include "setnames.h"

#include "rangecopy.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace Fonctions {

namespace {

// Reads of a few hundred kilobytes keep the data in the processor's cache
// between the read and the CRC.
constexpr std::size_t kReadSize = std::size_t{512} << 10;

// The header's count, with the set's names; refused as the join refuses.
int ReadCount(const SetNames& names)
{
    const std::string& firstPartPath = names.path();
    if (names.tooShort())
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom " + Quoted(names.name()) + " est trop court pour celui d'une première partie (*.001).",
                          firstPartPath);
    PartSet::Header header{};
    File first = File::OpenRead(firstPartPath);
    if (first.ReadAt(0, reinterpret_cast<char*>(header.data()), header.size()) != header.size())
        throw EngineError(ErrorKind::DamagedSet,
                          "Le fichier " + Quoted(firstPartPath) + " est trop court pour contenir l'en-tête de 8 octets.",
                          firstPartPath);
    first.Close();
    const auto count = PartSet::ParseCount(header);
    if (!count)
        throw EngineError(ErrorKind::TypeMismatch,
                          "Type incompatible : l'en-tête de " + Quoted(firstPartPath) +
                              " n'annonce pas un nombre de parties de 1 à 999.",
                          firstPartPath);
    return *count;
}

// The CRC-32 of a whole file, read front to back.
std::uint32_t FileCrc(File& file, std::uint64_t size, std::vector<char>& buffer, EventPacer& pacer)
{
    std::uint32_t crc = 0;
    std::uint64_t at = 0;
    while (at < size) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(size - at, buffer.size()));
        const std::size_t got = file.ReadAt(at, buffer.data(), want);
        if (got < want)
            throw EngineError(ErrorKind::DamagedSet,
                              "Le fichier " + Quoted(file.label()) + " a été raccourci pendant sa lecture.",
                              file.label());
        crc = Crc32::Update(crc, buffer.data(), got);
        at += got;
        pacer.Advance(got);
    }
    return crc;
}

// A plain set: its gaps and lengths, then every sound part through the side
// files' sums, and the whole file's when every part could be read.
SetVerification VerifyPlainSet(const PlainSet& set, EngineHost& host)
{
    SetVerification result;
    result.partCount = set.partCount();
    result.plainSet = true;
    result.problems = set.problems();
    PlainVerifier verifier(set);
    result.sideFileUsed = verifier.active();
    result.checks = verifier.used();
    result.sideFilePath = set.SidePath("sfv");
    EventPacer pacer(host, verifier.active() ? set.size() : 0, set.partCount());
    std::vector<char> buffer;
    bool whole = result.problems.empty();
    for (int k = 1; k <= set.partCount(); ++k) {
        pacer.PartStart();
        const auto index = static_cast<std::size_t>(k - 1);
        const auto& part = set.parts()[index];
        const bool bad = std::any_of(result.problems.begin(), result.problems.end(),
                                     [k](const PartProblem& p) { return p.part == k; });
        if (!verifier.active() || bad)
            continue;
        File file = File::OpenRead(part.path);
        file.AdviseSequential();
        verifier.Begin(index);
        HashRange(
            file, 0, *part.size, [&](const char* data, std::size_t size) { verifier.Feed(data, size); }, buffer,
            [&](std::uint64_t bytes) { pacer.Advance(bytes); });
        file.Close();
        if (auto problem = verifier.End(index)) {
            result.problems.push_back({k, part.path, *problem});
            whole = false; // the file is known to be wrong, and where
        }
    }
    if (verifier.active() && whole) {
        if (auto problem = verifier.Finish())
            result.problems.push_back({0, set.directory() + set.base(), *problem});
    }
    std::sort(result.problems.begin(), result.problems.end(),
              [](const PartProblem& a, const PartProblem& b) { return a.part < b.part; });
    return result;
}

} // namespace

SetVerification VerifySet(const std::string& firstPartPath, EngineHost& host, const JoinOptions& options)
{
    if (options.plain) {
        const PlainSet set = PlainSet::Scan(firstPartPath);
        if (!set.validHeader())
            return VerifyPlainSet(set, host);
    }
    const SetNames names(firstPartPath);
    const int count = ReadCount(names);
    SetVerification result;
    result.partCount = count;
    result.sideFilePath = Sfv::SidePath(names.directory(), names.base());
    const auto listed = Sfv::Load(result.sideFilePath);
    result.sideFileUsed = listed.has_value();
    const std::string side = Quoted(SplitPath(result.sideFilePath, true));

    // Sizes first: the progress needs the total, and the first part's
    // length is what every other part is held to.
    struct Part {
        std::string name;
        std::string path;
        std::optional<std::uint64_t> size; // nullopt: missing or not a file
    };
    std::vector<Part> parts;
    std::uint64_t total = 0;
    for (int k = 1; k <= count; ++k) {
        Part p;
        p.name = names.PartName(k);
        p.path = names.Part(k);
        std::error_code ec;
        const auto status = std::filesystem::status(FsPath(p.path), ec);
        if (std::filesystem::is_regular_file(status)) {
            p.size = std::filesystem::file_size(FsPath(p.path), ec);
            if (ec)
                throw FileError(ec, FileAction::Inspect, p.path);
            total += *p.size;
        } else if (ec && ec != std::errc::no_such_file_or_directory) {
            throw FileError(ec, FileAction::Inspect, p.path);
        }
        parts.push_back(std::move(p));
    }

    auto problem = [&](int k, const std::string& text) {
        result.problems.push_back({k, parts[static_cast<std::size_t>(k - 1)].path, text});
    };
    const auto& firstSize = parts[0].size;
    const std::uint64_t share =
        firstSize && *firstSize > PartSet::kHeaderSize ? *firstSize - PartSet::kHeaderSize : 0;
    EventPacer pacer(host, result.sideFileUsed ? total : 0, count);
    std::vector<char> buffer;
    for (int k = 1; k <= count; ++k) {
        pacer.PartStart();
        const Part& p = parts[static_cast<std::size_t>(k - 1)];
        const std::string label = "La partie " + std::to_string(k) + " " + Quoted(p.path);
        if (!p.size) {
            std::error_code ec;
            problem(k, label + (std::filesystem::exists(FsPath(p.path), ec) ? " n'est pas un fichier ordinaire."
                                                                             : " est manquante."));
            continue;
        }
        if (k == 1 && share == 0) {
            problem(k, label + " ne contient aucune donnée après l'en-tête.");
            continue;
        }
        const std::uint64_t data = k == 1 ? share : *p.size;
        if (k > 1 && (k < count ? data != share : (data == 0 || data > share))) {
            problem(k, label + " mesure " + std::to_string(*p.size) + " octets, ce qui ne correspond pas à un jeu " +
                           "de parties de " + std::to_string(share) + " octets.");
            continue;
        }
        if (!listed)
            continue;
        const auto expected = listed->find(p.name);
        if (expected == listed->end()) {
            problem(k, label + " n'est pas listée dans le fichier de contrôle " + side + ".");
            continue;
        }
        if (buffer.empty())
            buffer.resize(kReadSize);
        File file = File::OpenRead(p.path);
        file.AdviseSequential();
        const std::uint32_t crc = FileCrc(file, *p.size, buffer, pacer);
        file.Close();
        if (crc != expected->second)
            problem(k, label + " est endommagée : CRC32 " + Sfv::Hex(crc) + " au lieu de " +
                           Sfv::Hex(expected->second) + " selon " + side + ".");
    }
    return result;
}

} // namespace Fonctions
