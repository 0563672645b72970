#include "fonctions.h"

#include "busyfiles.h"
#include "eventpacer.h"
#include "file.h"
#include "fileerror.h"
#include "partset.h"
#include "partverifier.h"
#include "rangecopier.h"
#include "roomcheck.h"
#include "text.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace Fonctions {

namespace {

const char* const kJoinDone = "La jonction du Fichier terminée. Qorvan Technology!!";
const char* const kJoinTitle = "Message ...";

struct JoinPlan {
    SetInfo info;
    std::vector<std::string> partPaths;
    std::vector<std::uint64_t> partSizes;
    std::string setClaim;
};

// The extension ends up in a file name: it must not lead elsewhere.
bool SafeExtension(const std::string& ext)
{
#ifdef _WIN32
    const std::string_view forbidden = "/\\:*?\"<>|";
#else
    const std::string_view forbidden = "/";
#endif
    return std::none_of(ext.begin(), ext.end(), [&](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 0x20 || b == 0x7F || forbidden.find(c) != std::string_view::npos;
    });
}

std::string Quoted(const std::string& path)
{
    return "« " + path + " »";
}

// Header bytes shown in a message: control characters (escape sequences
// of a hostile file included) are written as \xNN, never passed on.
std::string Shown(const std::string& utf8)
{
    const auto chars = Text::DecodeUtf8(utf8);
    if (!chars)
        return "?";
    std::u32string out;
    for (char32_t c : *chars) {
        if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
            static const char hex[] = "0123456789ABCDEF";
            out += U"\\x";
            out += static_cast<char32_t>(hex[(c >> 4) & 0xF]);
            out += static_cast<char32_t>(hex[c & 0xF]);
        } else {
            out += c;
        }
    }
    return Text::EncodeUtf8(out);
}

// Reads the header and checks the whole set as a split would have made it,
// reporting the first part that is not right.
JoinPlan Plan(const std::string& firstPartPath)
{
    using namespace PartSet;
    const std::string name = SplitPath(firstPartPath, true);
    const std::string dir = SplitPath(firstPartPath, false);
    const auto chars = Text::DecodeUtf8(name);
    if (!chars)
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom du fichier " + Quoted(firstPartPath) + " n'est pas un texte UTF-8 valide.",
                          firstPartPath);
    if (chars->size() < kSuffixChars)
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom " + Quoted(name) + " est trop court pour celui d'une première partie (*.001).",
                          firstPartPath);
    const std::string base = Text::EncodeUtf8(std::u32string_view(*chars).substr(0, chars->size() - kSuffixChars));

    Header header{};
    {
        File first = File::OpenRead(firstPartPath);
        if (first.Size() < kHeaderSize)
            throw EngineError(ErrorKind::DamagedSet,
                              "Le fichier " + Quoted(firstPartPath) +
                                  " est trop court pour contenir l'en-tête de 8 octets.",
                              firstPartPath);
        if (first.ReadAt(0, reinterpret_cast<char*>(header.data()), header.size()) != header.size())
            throw EngineError(ErrorKind::DamagedSet,
                              "Le fichier " + Quoted(firstPartPath) + " a été raccourci pendant sa lecture.",
                              firstPartPath);
        first.Close();
    }
    const HeaderFields fields = DecodeHeader(header);
    const auto count = ParseCount(header);
    if (!count)
        throw EngineError(ErrorKind::TypeMismatch,
                          "Type incompatible : l'en-tête de " + Quoted(firstPartPath) + " annonce « " +
                              Shown(fields.countField) + " » parties au lieu d'un nombre de 1 à 999.",
                          firstPartPath);
    if (!SafeExtension(fields.extension))
        throw EngineError(ErrorKind::DamagedSet,
                          "L'en-tête de " + Quoted(firstPartPath) + " porte une extension invalide « " +
                              Shown(fields.extension) + " ».",
                          firstPartPath);

    JoinPlan plan;
    plan.info.partCount = *count;
    plan.info.extension = fields.extension;
    plan.info.outputPath = dir + base + "_Qorvan." + fields.extension;
    plan.setClaim = SetClaim(dir, base);

    std::uint64_t share = 0; // data bytes of every part but the last
    std::uint64_t total = 0;
    for (int k = 1; k <= *count; ++k) {
        std::string path = dir + base + PartSuffix(k);
        std::error_code ec;
        const auto status = std::filesystem::status(FsPath(path), ec);
        if (!std::filesystem::exists(status)) {
            if (ec && ec != std::errc::no_such_file_or_directory)
                throw FileError(ec, FileAction::Inspect, path);
            throw EngineError(ErrorKind::FileNotFound,
                              "Partie " + std::to_string(k) + " sur " + std::to_string(*count) + " manquante : " +
                                  Quoted(path) + ".",
                              path);
        }
        if (!std::filesystem::is_regular_file(status))
            throw EngineError(ErrorKind::DamagedSet,
                              "La partie " + Quoted(path) + " n'est pas un fichier ordinaire.", path);
        const std::uint64_t size = std::filesystem::file_size(FsPath(path), ec);
        if (ec)
            throw FileError(ec, FileAction::Inspect, path);

        std::uint64_t data = size;
        if (k == 1) {
            if (size < kHeaderSize)
                throw EngineError(ErrorKind::DamagedSet,
                                  "La partie 1 " + Quoted(path) + " est trop courte pour contenir l'en-tête.",
                                  path);
            data = size - kHeaderSize;
            share = data;
            // A split never writes a part without data, not even the
            // only one of a set.
            if (share == 0)
                throw EngineError(ErrorKind::DamagedSet,
                                  "La partie 1 " + Quoted(path) + " ne contient aucune donnée après l'en-tête.",
                                  path);
        } else if (k < *count ? data != share : (data == 0 || data > share)) {
            throw EngineError(ErrorKind::DamagedSet,
                              "La partie " + std::to_string(k) + " " + Quoted(path) + " mesure " +
                                  std::to_string(size) + " octets, ce qui ne correspond pas à un jeu de parties "
                                  "de " + std::to_string(share) + " octets : jeu endommagé ou incomplet.",
                              path);
        }
        total += data;
        plan.partPaths.push_back(std::move(path));
        plan.partSizes.push_back(size);
    }
    plan.info.outputSize = total;

    std::error_code ec;
    if (std::filesystem::is_directory(FsPath(plan.info.outputPath), ec))
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le fichier " + Quoted(plan.info.outputPath) +
                              " ne peut être écrit : un dossier porte ce nom.",
                          plan.info.outputPath);
    return plan;
}

} // namespace

SetInfo CheckSet(const std::string& firstPartPath)
{
    return Plan(firstPartPath).info;
}

void JoinFiles(const std::string& firstPartPath, EngineHost& host)
{
    const JoinPlan plan = Plan(firstPartPath);
    const BusyFiles busy({plan.setClaim, plan.info.outputPath});
    const std::string& outputPath = plan.info.outputPath;
    const std::string dir = SplitPath(firstPartPath, false);
    PartVerifier verifier(plan.partPaths);
    // The output is written whole before an older one of its name goes.
    CheckRoom(dir, {{plan.info.outputSize, 0}});

    EventPacer pacer(host, plan.info.outputSize, plan.info.partCount);
    RangeCopier copier(pacer);
    std::string pending;
    try {
        {
            // Built under a temporary name: a failed join leaves no partial
            // output and an older file of that name intact.
            File output = File::CreateTemporary(dir, outputPath);
            pending = output.path();
            output.AdviseSequential();
            std::uint64_t at = 0;
            for (std::size_t i = 0; i < plan.partPaths.size(); ++i) {
                pacer.PartStart();
                File part = File::OpenRead(plan.partPaths[i]);
                if (part.Size() != plan.partSizes[i])
                    throw EngineError(ErrorKind::DamagedSet,
                                      "La partie " + Quoted(part.path()) + " a changé depuis sa vérification.",
                                      part.path());
                part.AdviseSequential();
                const std::uint64_t skip = i == 0 ? PartSet::kHeaderSize : 0;
                const std::uint64_t length = plan.partSizes[i] - skip;
                copier.Copy(part, skip, output, at, length, verifier.Begin(i, part));
                verifier.End(i);
                at += length;
                part.Close();
            }
            output.Close();
        }
        RenameReplace(pending, outputPath);
    } catch (...) {
        if (!pending.empty())
            RemoveQuietly(pending);
        throw;
    }

    host.ShowMessage(kJoinDone, kJoinTitle);
}

} // namespace Fonctions
