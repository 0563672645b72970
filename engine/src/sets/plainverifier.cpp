// SPDX-License-Identifier: MIT
#include "sets/plainverifier.h"

#include "sidefiles/checksumlist.h"
#include "platform/namecase.h"
#include "sets/listplace.h"
#include "sets/partopener.h"
#include "sidefiles/sfv.h"

#include <algorithm>

namespace Fonctions {

namespace {

[[noreturn]] void NotOfTheSet(const std::string& sidePath, const std::string& why)
{
    throw EngineError(ErrorKind::DamagedSet,
                      "Le fichier de contrôle " + Quoted(sidePath) + " " + why +
                          " : ce fichier n'est pas celui du jeu. Supprimez-le pour joindre sans vérifier "
                          "le contenu des parties.",
                      sidePath);
}

[[noreturn]] void TwoSums(const std::string& sidePath, const std::string& name)
{
    throw EngineError(ErrorKind::DamagedSet,
                      "Le fichier de contrôle " + Quoted(sidePath) + " donne deux empreintes différentes pour " +
                          Quoted(name) + " (dans deux dossiers) : supprimez-le ou gardez-en une seule.",
                      sidePath);
}

std::string Shown(const std::vector<unsigned char>& digest)
{
    // CRC-32 as the SFV files write it, the others as the coreutils do.
    if (digest.size() == 4)
        return Sfv::Hex(std::uint32_t{ digest[0] } << 24 | std::uint32_t{ digest[1] } << 16 |
                        std::uint32_t{ digest[2] } << 8 | digest[3]);
    return Digest::Hex(digest);
}

// A name as listed, less the folder a tool wrote before it (either
// separator: lists travel between systems). A "\\" is a name's own where
// the set's stem holds one (a\\b.avi.001 on a system that allows it).
std::string BareName(const std::string& listed, std::string_view stem = {})
{
    const std::size_t slash = listed.rfind('/');
    const std::string name = slash == std::string::npos ? listed : listed.substr(slash + 1);
    if (stem.find('\\') != std::string_view::npos) {
        const std::size_t at = FileNameKey(name).rfind(FileNameKey(stem));
        if (at != std::string::npos && (at == 0 || name[at - 1] == '\\'))
            return name.substr(at);
    }
    const std::size_t cut = name.rfind('\\');
    return cut == std::string::npos ? name : name.substr(cut + 1);
}

PlainVerifier::Listed ReadList(const std::string& text, Digest::Algorithm& algorithm, const std::string& sidePath)
{
    PlainVerifier::Listed listed;
    if (algorithm == Digest::Algorithm::Crc32) {
        for (const auto& [name, crc] : Sfv::Parse(text, sidePath))
            listed.emplace_back(ChecksumList::Composed(name),
                                std::vector<unsigned char>{
                                    static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                                    static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc) });
    } else {
        for (auto& entry : ChecksumList::Parse(text, algorithm, sidePath))
            listed.emplace_back(ChecksumList::Composed(entry.first), std::move(entry.second));
    }
    return listed;
}

} // namespace

namespace {

// A list's lines with the digest they hold; empty when it is not there or
// its name and lines do not say which digest.
PlainVerifier::Listed ReadPlace(const ListPlace& place, std::optional<Digest::Algorithm>& algorithm)
{
    const auto raw = Sfv::ReadText(place.path);
    if (!raw)
        return {};
    const std::string text = ChecksumList::ListText(*raw, place.path);
    algorithm = place.algorithm ? place.algorithm : KindOfLines(text);
    if (!algorithm)
        return {};
    return ReadList(text, *algorithm, place.path);
}

// Whether the list at place names one of the parts numbering gives.
bool NamesParts(const ListPlace& place, const PlainNumbering& numbering)
{
    try {
        std::optional<Digest::Algorithm> algorithm;
        for (const auto& entry : ReadPlace(place, algorithm))
            if (numbering.NumberOf(BareName(entry.first, numbering.stem())))
                return true;
    } catch (const EngineError&) {
    }
    return false;
}

bool Names(const ListPlace& place, const std::string& fileName, const std::string& stem)
{
    try {
        std::optional<Digest::Algorithm> algorithm;
        for (const auto& entry : ReadPlace(place, algorithm))
            if (FileNameKey(BareName(entry.first, stem)) == FileNameKey(fileName))
                return true;
    } catch (const EngineError&) {
    }
    return false;
}

std::string QuotedList(const std::vector<std::string>& paths)
{
    std::string out;
    for (const auto& path : paths)
        out += (out.empty() ? "" : ", ") + Quoted(SplitPath(path, true));
    return out;
}

} // namespace

bool ListedBeside(const std::string& directory, const std::string& stem, const std::string& fileName)
{
    const auto places = ListPlace::Beside(directory, stem);
    return std::any_of(places.begin(), places.end(),
                       [&](const ListPlace& place) { return Names(place, fileName, stem); });
}

OlderLists OlderLists::Of(const SetNames& names)
{
    OlderLists lists;
    const auto numbering = PlainNumbering::Of(names.Part(1));
    if (!numbering)
        return lists;
    const std::string& dir = names.directory();
    // Lists of the set's own name, of its parts or of the whole file: the
    // new set has its own .sfv, and an older whole-file sum would call it
    // wrong once the source changed.
    const auto places = ListPlace::Beside(dir, names.base());
    for (const ListPlace& place : places)
        if (!place.shared && FileNameKey(place.path) != FileNameKey(names.SidePath()) &&
            (NamesParts(place, *numbering) || Names(place, names.base(), names.base())))
            lists.own.push_back(place.path);
    try {
        const std::string crc = dir + names.base() + ".crc";
        if (const auto text = Sfv::ReadText(crc); text &&
            FileNameKey(BareName(ChecksumList::ParseCrcFile(ChecksumList::ListText(*text, crc), crc).name,
                                 names.base())) == FileNameKey(names.base()))
            lists.own.push_back(crc);
    } catch (const EngineError&) {
        // A .crc that does not read is not ours to remove.
    }
    for (const ListPlace& place : places)
        if (place.shared && NamesParts(place, *numbering))
            lists.shared.push_back(place.path);
    return lists;
}

std::string OlderLists::Notice() const
{
    std::string notice;
    if (!own.empty())
        notice = (own.size() > 1 ? "Les fichiers de contrôle " : "Le fichier de contrôle ") + QuotedList(own) +
            (own.size() > 1 ? ", qui décrivaient" : ", qui décrivait") + " les parties de l'ancien jeu, " +
            (own.size() > 1 ? "ont été retirés" : "a été retiré") + " avec lui.";
    if (!shared.empty())
        notice += (notice.empty() ? "" : "\n") + QuotedList(shared) + (shared.size() > 1 ? " donnent" : " donne") +
            " les empreintes des parties de l'ancien jeu parmi d'autres fichiers : laissé tel quel, il est à mettre à "
            "jour.";
    return notice;
}

PlainVerifier::PlainVerifier(const PlainSet& set, const Environment& environment)
    : set_(set),
      missing_(environment.missingDigests)
{
    partSums_.resize(static_cast<std::size_t>(set.partCount()));
    for (const ListPlace& place : ListPlace::Beside(set.names().directory(), set.base()))
        UseList(place);
    const std::string crcPath = set.SidePath("crc");
    if (const auto text = Sfv::ReadText(crcPath))
        AddCrcFile(crcPath, ChecksumList::ListText(*text, crcPath));
    for (const auto& expected : wholeSums_)
        wholeRunning_.emplace_back(expected.algorithm);
}

// A list of the set's own name must be the set's; a folder's list (or one
// named otherwise) counts only when it names the set's parts or its file.
void PlainVerifier::UseList(const ListPlace& place)
{
    const auto raw = Sfv::ReadText(place.path);
    if (!raw)
        return;
    const std::string text = ChecksumList::ListText(*raw, place.path);
    // A digest we do not compute leaves the parts not verified, said so:
    // never damaged, never the join refused for it.
    if (const std::string tag = UnknownTag(text); !tag.empty()) {
        if (!place.shared || text.find(set_.numbering().stem()) != std::string::npos)
            unchecked_.push_back(Quoted(SplitPath(place.path, true)) + " donne des empreintes " + tag +
                                 ", que ce programme ne calcule pas");
        AccountForTagged(place.path, text);
        return;
    }
    // A list whose name and lines do not say the digest is left unused.
    auto algorithm = place.algorithm ? place.algorithm : KindOfLines(text);
    if (!algorithm)
        return UnknownKind(place.path, text);
    Listed listed;
    try {
        listed = ReadList(text, *algorithm, place.path);
    } catch (const EngineError&) {
        // A folder's list that does not read is this set's business only
        // when it mentions the set.
        if (place.shared && text.find(set_.numbering().stem()) == std::string::npos)
            return;
        throw;
    }
    AddListed(place.path, *algorithm, listed, place.shared);
}

// The set's parts, or a part missing from the set, or the whole file, that
// a listed name stands for.
struct PlainVerifier::Match {
    std::optional<std::size_t> part; // index, perhaps past the parts found
    bool whole = false;
};

PlainVerifier::Match PlainVerifier::MatchName(const std::string& listed) const
{
    const std::string bare = BareName(listed, set_.numbering().stem());
    Match match;
    if (const auto number = set_.numbering().NumberOf(bare); number && *number >= set_.numbering().first())
        match.part = static_cast<std::size_t>(*number - set_.numbering().first());
    match.whole = FileNameKey(bare) == FileNameKey(set_.base());
    return match;
}

// A list that does not say its digest (untagged lines of 64 hex digits:
// SHA-256, SHA3-256, BLAKE2b-256...) proves nothing; when it names the set,
// the user hears why its sums were not used. Its names are read as those of
// a digest of the same length, only to match them.
void PlainVerifier::UnknownKind(const std::string& sidePath, const std::string& text)
{
    for (const Digest::Algorithm reading : { Digest::Algorithm::Sha256, Digest::Algorithm::Sha512 }) {
        Listed listed;
        try {
            Digest::Algorithm algorithm = reading;
            listed = ReadList(text, algorithm, sidePath);
        } catch (const EngineError&) {
            continue; // not of that length: the other
        }
        bool namesTheSet = false;
        for (const auto& [name, digest] : listed) {
            const Match match = MatchName(name);
            namesTheSet = namesTheSet || match.part || match.whole;
            // Its sums prove nothing, but the files it names are still
            // the set's, or the join would leave one out.
            AccountFor(sidePath, name, match);
        }
        if (namesTheSet)
            unchecked_.push_back(Quoted(SplitPath(sidePath, true)) + " donne des empreintes de " +
                                 std::to_string(listed.front().second.size() * 2) +
                                 " chiffres sans dire de quelle sorte (SHA-256, SHA3-256, BLAKE2b…)");
        return;
    }
}

// A listed name the set does not hold in its place: a part past the last
// one found, which the set lacks, or a piece of the stem that the set as
// numbered does not read. Whether it listed a part past the ones found.
bool PlainVerifier::AccountFor(const std::string& sidePath, const std::string& name, const Match& match)
{
    const std::string sideName = SplitPath(sidePath, true);
    if (match.part && *match.part >= set_.parts().size()) {
        const std::size_t i = *match.part;
        const std::string path = set_.numbering().Path(set_.numbering().first() + static_cast<std::int64_t>(i));
        if (std::none_of(problems_.begin(), problems_.end(), [&](const PartProblem& p) { return p.path == path; }))
            problems_.push_back({ static_cast<int>(i + 1), path,
                                  MissingPart(static_cast<int>(i + 1), path) + " Le fichier de contrôle " +
                                      Quoted(sideName) + " la liste." });
        return true;
    }
    const std::string bare = BareName(name, set_.numbering().stem());
    if (!match.part && !match.whole && NumberedAfterStem(bare))
        UnreadPiece(sideName, bare);
    return false;
}

// A list of a digest we do not compute proves nothing, but the names it
// gives are still the set's, or the join would leave one out.
void PlainVerifier::AccountForTagged(const std::string& sidePath, const std::string& text)
{
    try {
        for (const auto& listed : ChecksumList::TaggedNames(text, sidePath)) {
            const std::string name = ChecksumList::Composed(listed);
            AccountFor(sidePath, name, MatchName(name));
        }
    } catch (const EngineError&) {
        // Lines that do not read: the list stays unused, as said.
    }
}

// A listed name of the stem, a dot and digits (or split -x's letters):
// a piece the set as numbered here does not read.
bool PlainVerifier::NumberedAfterStem(const std::string& bare) const
{
    const std::string& stem = set_.numbering().stem();
    if (bare.size() <= stem.size() + 1 || bare[stem.size()] != '.' ||
        FileNameKey(std::string_view(bare).substr(0, stem.size())) != FileNameKey(stem))
        return false;
    const std::string_view rest = std::string_view(bare).substr(stem.size() + 1);
    return std::all_of(rest.begin(), rest.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

void PlainVerifier::UnreadPiece(const std::string& sideName, const std::string& bare)
{
    const std::string path = set_.names().directory() + bare;
    if (std::any_of(problems_.begin(), problems_.end(), [&](const PartProblem& p) { return p.path == path; }))
        return;
    const PlainNumbering& numbering = set_.numbering();
    problems_.push_back({ 0, path,
                          Quoted(bare) + " est listé dans le fichier de contrôle " + Quoted(sideName) +
                              " mais n'est pas une partie du jeu tel qu'il est numéroté (" +
                              Quoted(numbering.Name(numbering.first())) + ", " +
                              Quoted(numbering.Name(numbering.first() + 1)) +
                              "…) : le jeu rassemblé ne serait pas celui que la liste décrit." });
}

// What to say of a list of the set's name that names none of it.
std::string PlainVerifier::NamesNeither(const Listed& listed) const
{
    const std::string first = SplitPath(set_.firstPartPath(), true);
    for (const auto& entry : listed) {
        const std::string bare = BareName(entry.first, set_.numbering().stem());
        for (const std::string& ours : { first, set_.base() })
            if (DifferInCaseOnly(bare, ours))
                return "nomme " + Quoted(bare) + ", qui ne diffère de " + Quoted(ours) +
                    " que par les majuscules et les minuscules, que ce système distingue dans les noms de fichiers ; "
                    "renommez les parties ou corrigez le fichier";
    }
    return "ne liste ni les parties ni " + Quoted(set_.base());
}

// The parts' sums when every part is listed, the whole file's when it is:
// a list of some parts only is no list of this set, and a part listed but
// missing stops everything.
void PlainVerifier::AddListed(const std::string& sidePath, Digest::Algorithm algorithm, const Listed& listed,
                              bool shared)
{
    const std::string sideName = SplitPath(sidePath, true);
    const std::size_t count = set_.parts().size();
    std::vector<const std::vector<unsigned char>*> parts(count, nullptr);
    const std::vector<unsigned char>* whole = nullptr;
    std::optional<std::size_t> lastListed;
    bool absentListed = false;
    for (const auto& [name, digest] : listed) {
        const Match match = MatchName(name);
        if (AccountFor(sidePath, name, match)) {
            absentListed = true;
        } else if (match.part) {
            const std::size_t i = *match.part;
            if (parts[i] && *parts[i] != digest)
                TwoSums(sidePath, BareName(name, set_.numbering().stem()));
            parts[i] = &digest;
            lastListed = std::max(lastListed.value_or(0), i);
        } else if (match.whole) {
            if (whole && *whole != digest)
                TwoSums(sidePath, BareName(name, set_.numbering().stem()));
            whole = &digest;
        }
    }
    const auto missing = static_cast<std::size_t>(std::count(parts.begin(), parts.end(), nullptr));
    if (absentListed) {
        used_.push_back(std::string(Digest::Name(algorithm)) + " (" + Quoted(sideName) + ")");
        return; // the set is short of what the list names: no sum of it can pass
    }
    if (missing == count && !whole) {
        if (shared)
            return;
        NotOfTheSet(sidePath, NamesNeither(listed));
    }
    const std::string side = Quoted(sideName);
    if (missing > 0 && missing < count) {
        const auto absent = static_cast<std::size_t>(std::find(parts.begin(), parts.end(), nullptr) - parts.begin());
        OnePartUnlisted(sidePath, algorithm, absent, *lastListed);
        return;
    }
    if ((missing == 0 || whole) && !Computable(algorithm)) {
        unchecked_.push_back(side + " donne des empreintes " + Digest::Name(algorithm) +
                             ", que ce système ne sait pas calculer");
        return;
    }
    if (missing == 0) {
        for (std::size_t i = 0; i < parts.size(); ++i)
            partSums_[i].push_back({ algorithm, *parts[i], sidePath });
        used_.push_back(std::string(Digest::Name(algorithm)) + " de chaque partie (" + side + ")");
        perPart_ = true;
    }
    if (whole) {
        wholeSums_.push_back({ algorithm, *whole, sidePath });
        used_.push_back(std::string(Digest::Name(algorithm)) + " du fichier entier (" + side + ")");
    }
}

// A list that names some parts and not part absent: one part past all the
// listed ones is likely a stray file, that part's problem; any other gap
// makes the list another set's.
void PlainVerifier::OnePartUnlisted(const std::string& sidePath, Digest::Algorithm algorithm, std::size_t absent,
                                    std::size_t lastListed)
{
    const OpenedPart& part = set_.parts()[absent];
    if (absent > lastListed && absent + 1 == set_.parts().size() && absent > 1) {
        const std::string side = Quoted(SplitPath(sidePath, true));
        problems_.push_back({ part.number, part.path,
                              Quoted(part.path) + " n'est pas listé dans le fichier de contrôle " + side +
                                  ", qui décrit un jeu de " + std::to_string(lastListed + 1) +
                                  " parties : la liste dit qu'il n'est pas de ce jeu. S'il en est, la liste est "
                                  "d'un jeu plus court." });
        used_.push_back(std::string(Digest::Name(algorithm)) + " (" + side + ")");
        return;
    }
    NotOfTheSet(sidePath,
                "ne liste pas la partie " + std::to_string(absent + 1) + " " + Quoted(SplitPath(part.path, true)));
}

bool PlainVerifier::Computable(Digest::Algorithm algorithm) const
{
    return std::find(missing_.begin(), missing_.end(), Digest::Name(algorithm)) == missing_.end() &&
        Digest::Available(algorithm);
}

// What the lengths say, when a whole-file sum cannot say which part.
std::string PlainVerifier::LengthHints() const
{
    std::string hints;
    for (const auto& lengths : set_.lengthProblems())
        hints += " " + lengths.description;
    return hints;
}

void PlainVerifier::AddCrcFile(const std::string& sidePath, const std::string& text)
{
    const ChecksumList::WholeFile described = ChecksumList::ParseCrcFile(text, sidePath);
    if (FileNameKey(BareName(described.name, set_.base())) != FileNameKey(set_.base()))
        NotOfTheSet(sidePath, "décrit " + Quoted(described.name) + " et non " + Quoted(set_.base()));
    if (described.size && *described.size != set_.size())
        throw EngineError(ErrorKind::DamagedSet,
                          "Les parties de " + Quoted(set_.base()) + " font " + std::to_string(set_.size()) +
                              " octets en tout, et le fichier de contrôle " + Quoted(SplitPath(sidePath, true)) +
                              " en annonce " + std::to_string(*described.size) +
                              " : le fichier entier est faux (jeu incomplet ou endommagé) ; rien n'a été écrit." +
                              LengthHints(),
                          sidePath);
    const std::uint32_t crc = described.crc;
    wholeSums_.push_back({ Digest::Algorithm::Crc32,
                           { static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                             static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc) },
                           sidePath });
    used_.push_back("CRC32 du fichier entier (" + Quoted(SplitPath(sidePath, true)) + ")");
}

void PlainVerifier::Begin(std::size_t index)
{
    partRunning_.clear();
    for (const auto& expected : partSums_[index])
        partRunning_.emplace_back(expected.algorithm);
}

void PlainVerifier::Feed(const char* data, std::size_t size)
{
    for (auto& digest : partRunning_)
        digest.Update(data, size);
    for (auto& digest : wholeRunning_)
        digest.Update(data, size);
}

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
    auto problem =
        Compare(partRunning_, partSums_[index], PartLabel(static_cast<int>(index + 1), path) + " est endommagée");
    partRunning_.clear();
    return problem;
}

std::optional<std::string> PlainVerifier::Finish()
{
    auto problem = Compare(wholeRunning_, wholeSums_,
                           "Le fichier entier " + Quoted(set_.base()) + " rassemblé à partir des parties est faux");
    wholeRunning_.clear();
    if (problem) {
        *problem += " Une partie au moins est endommagée, sans que le fichier de contrôle dise laquelle.";
        *problem += LengthHints();
    }
    return problem;
}

} // namespace Fonctions
