// SPDX-License-Identifier: MIT
#include "plainverifier.h"

#include "checksumlist.h"
#include "sfv.h"

#include <algorithm>

namespace Fonctions {

namespace {

// Pairs a side-file extension with the digest its entries hold.
struct Kind {
    const char* extension;
    Digest::Algorithm algorithm;
};
// Every kind of list another program may have left; .crc apart.
const Kind kListKinds[] = {
    { "sfv", Digest::Algorithm::Crc32 },     { "md5", Digest::Algorithm::Md5 },
    { "sha1", Digest::Algorithm::Sha1 },     { "sha256", Digest::Algorithm::Sha256 },
    { "sha512", Digest::Algorithm::Sha512 },
};

// Always throws DamagedSet naming the side file and telling the user to delete it to join without
// checking contents.
[[noreturn]] void NotOfTheSet(const std::string& sidePath, const std::string& why)
{
    throw EngineError(ErrorKind::DamagedSet,
                      "Le fichier de contrôle " + Quoted(sidePath) + " " + why +
                          " : ce fichier n'est pas celui du jeu. Supprimez-le pour joindre sans vérifier "
                          "le contenu des parties.",
                      sidePath);
}

// Four bytes can only be a CRC-32 stored high byte first, as the constructor and AddCrcFile store
// it. The bytes 0x12 0x34 0x56 0x78 become 0x12345678 for Sfv::Hex.
std::string Shown(const std::vector<unsigned char>& digest)
{
    // CRC-32 as the SFV files write it, the others as the coreutils do.
    if (digest.size() == 4)
        return Sfv::Hex(std::uint32_t{ digest[0] } << 24 | std::uint32_t{ digest[1] } << 16 |
                        std::uint32_t{ digest[2] } << 8 | digest[3]);
    return Digest::Hex(digest);
}

} // namespace

// Lists are read in table order and a missing file is skipped; a parse failure or NotOfTheSet
// throw escapes the constructor. The whole-file digests are created only after every list is in,
// so wholeRunning_[i] always pairs with wholeSums_[i] in Compare.
PlainVerifier::PlainVerifier(const PlainSet& set)
    : set_(set)
{
    // Sized first so that partSums_[i] is part i+1's list of expected sums.
    partSums_.resize(static_cast<std::size_t>(set.partCount()));
    for (const Kind& kind : kListKinds) {
        const std::string sidePath = set.SidePath(kind.extension);
        const auto text = Sfv::ReadText(sidePath);
        if (!text)
            continue;
        std::vector<std::pair<std::string, std::vector<unsigned char>>> listed;
        if (kind.algorithm == Digest::Algorithm::Crc32) {
            // Each CRC is split high byte first so every kind is compared as a byte vector.
            for (const auto& [name, crc] : Sfv::Parse(*text, sidePath))
                listed.emplace_back(name,
                                    std::vector<unsigned char>{
                                        static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                                        static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc) });
        } else {
            for (auto& entry : ChecksumList::Parse(*text, kind.algorithm, sidePath))
                listed.emplace_back(entry.first, std::move(entry.second));
        }
        AddListed(sidePath, kind.algorithm, listed);
    }
    const std::string crcPath = set.SidePath("crc");
    if (const auto text = Sfv::ReadText(crcPath))
        AddCrcFile(crcPath, *text);
    for (const auto& expected : wholeSums_)
        wholeRunning_.emplace_back(expected.algorithm);
}

// The parts' sums when every part is listed, the whole file's when it is:
// a list of some parts only is no list of this set.
void PlainVerifier::AddListed(const std::string& sidePath, Digest::Algorithm algorithm,
                              const std::vector<std::pair<std::string, std::vector<unsigned char>>>& listed)
{
    // Linear search where the first entry with exactly that name wins, so a repeated name's later
    // entries are ignored.
    const auto find = [&](const std::string& name) -> const std::vector<unsigned char>* {
        for (const auto& entry : listed)
            if (entry.first == name)
                return &entry.second;
        return nullptr;
    };
    const std::string side = Quoted(SplitPath(sidePath, true));
    std::vector<const std::vector<unsigned char>*> parts;
    int missing = 0;
    for (const auto& part : set_.parts()) {
        parts.push_back(find(SplitPath(part.path, true)));
        missing += parts.back() == nullptr;
    }
    const auto* whole = find(set_.base());
    // Some parts listed but not all throws, naming the first absent one. With 3 parts and only
    // .001 and .003 listed, absent is 1 and the message names part 2.
    if (missing > 0 && missing < set_.partCount()) {
        const auto absent = std::find(parts.begin(), parts.end(), nullptr) - parts.begin();
        NotOfTheSet(sidePath,
                    "ne liste pas la partie " + std::to_string(absent + 1) + " " +
                        Quoted(SplitPath(set_.parts()[static_cast<std::size_t>(absent)].path, true)));
    }
    // Several lists can each add a sum to the same part; End checks all of them.
    if (missing == 0) {
        for (std::size_t i = 0; i < parts.size(); ++i)
            partSums_[i].push_back({ algorithm, *parts[i], sidePath });
        used_.push_back(std::string(Digest::Name(algorithm)) + " de chaque partie (" + side + ")");
        perPart_ = true;
    }
    // The whole-file sum is kept whether or not the parts are listed.
    if (whole) {
        wholeSums_.push_back({ algorithm, *whole, sidePath });
        used_.push_back(std::string(Digest::Name(algorithm)) + " du fichier entier (" + side + ")");
    }
    // Every list that is read therefore either contributes a sum or throws.
    if (missing > 0 && !whole)
        NotOfTheSet(sidePath, "ne liste ni les parties ni " + Quoted(set_.base()));
}

void PlainVerifier::AddCrcFile(const std::string& sidePath, const std::string& text)
{
    // A .crc file describes only the whole file. Its optional size is checked against
    // PlainSet::size() before any hashing, and a missing part counts 0 there.
    const ChecksumList::WholeFile described = ChecksumList::ParseCrcFile(text, sidePath);
    if (described.name != set_.base())
        NotOfTheSet(sidePath, "décrit " + Quoted(described.name) + " et non " + Quoted(set_.base()));
    if (described.size && *described.size != set_.size())
        throw EngineError(ErrorKind::DamagedSet,
                          "Les parties de " + Quoted(set_.base()) + " font " + std::to_string(set_.size()) +
                              " octets en tout, et le fichier de contrôle " + Quoted(SplitPath(sidePath, true)) +
                              " en annonce " + std::to_string(*described.size) +
                              " : le fichier entier est faux (jeu incomplet ou endommagé) ; rien n'a été écrit.",
                          sidePath);
    const std::uint32_t crc = described.crc;
    wholeSums_.push_back({ Digest::Algorithm::Crc32,
                           { static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                             static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc) },
                           sidePath });
    used_.push_back("CRC32 du fichier entier (" + Quoted(SplitPath(sidePath, true)) + ")");
}

// Must precede Feed for each part; index is the part number minus 1, and one fresh digest is made
// per expected sum in partSums_[index] order.
void PlainVerifier::Begin(std::size_t index)
{
    partRunning_.clear();
    for (const auto& expected : partSums_[index])
        partRunning_.emplace_back(expected.algorithm);
}

// Each byte goes to both the part's digests and the whole-file digests. Parts must be fed whole
// and in number order for the whole digest to cover their concatenation.
void PlainVerifier::Feed(const char* data, std::size_t size)
{
    for (auto& digest : partRunning_)
        digest.Update(data, size);
    for (auto& digest : wholeRunning_)
        digest.Update(data, size);
}

// Finalizes running[i] against expected[i] and reports the first mismatch. Returns nullopt when
// all match or nothing is expected.
std::optional<std::string> PlainVerifier::Compare(std::vector<Digest>& running, const std::vector<Expected>& expected,
                                                  const std::string& what)
{
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto got = running[i].Final();
        if (got != expected[i].digest)
            return what + " : son " + Digest::Name(expected[i].algorithm) + " est " + Shown(got) +
                " et le fichier de contrôle " + Quoted(SplitPath(expected[i].sidePath, true)) + " donne " +
                Shown(expected[i].digest) + ".";
    }
    return std::nullopt;
}

std::optional<std::string> PlainVerifier::End(std::size_t index)
{
    const std::string& path = set_.parts()[index].path;
    auto problem = Compare(partRunning_, partSums_[index],
                           "La partie " + std::to_string(index + 1) + " " + Quoted(path) + " est endommagée");
    // Cleared so no part's digests carry into the next Begin.
    partRunning_.clear();
    return problem;
}

std::optional<std::string> PlainVerifier::Finish()
{
    auto problem = Compare(wholeRunning_, wholeSums_,
                           "Le fichier entier " + Quoted(set_.base()) + " rassemblé à partir des parties est faux");
    wholeRunning_.clear();
    // The whole-file sum shows the join is wrong but not which part, hence the added sentence.
    if (problem)
        *problem += " Une partie au moins est endommagée, sans que le fichier de contrôle dise laquelle.";
    return problem;
}

} // namespace Fonctions
