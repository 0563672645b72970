// SPDX-License-Identifier: MIT
#include "sets/lengthrule.h"

#include "format/partlengths.h"

#include <algorithm>
#include <map>

namespace Fonctions {

namespace {

// The part's index; kWholeSet when no one part is to blame.
struct LengthProblem {
    // This is an index into the parts vector, not a part number. JudgeLengths maps it to the
    // part's number and path.
    std::size_t index = 0;
    std::string text; // French, names the part
    // The cast of -1 gives the largest size_t, which no real index reaches.
    static constexpr std::size_t kWholeSet = static_cast<std::size_t>(-1);
};

std::string Bytes(std::uint64_t n)
{
    // Anything above 1 is plural, so Bytes(0) and Bytes(1) both read "octet".
    return std::to_string(n) + (n > 1 ? " octets" : " octet");
}

// Holds references to the parts and the rule, so both must outlive it. Problems accumulate in
// problems_, so Run is meant to be called once.
class Judge {
public:
    Judge(const std::vector<OpenedPart>& parts, const LengthRule& rule)
        : parts_(parts),
          rule_(rule)
    {
    }

    std::vector<LengthProblem> Run();

private:
    // Only parts that opened and carry no problem yet are judged. The others are left out of every
    // comparison.
    bool Known(std::size_t i) const { return parts_[i].file && parts_[i].problem.empty(); }
    std::uint64_t Data(std::size_t i) const { return PartLengths(rule_.header).Data(i, parts_[i].size); }
    // A part's length as the user sees it, and what it should be.
    std::string Measured(std::size_t i) const
    {
        // For part 1 of a set with a header, both figures are shown, e.g. "1040 octets (1000
        // octets de données)".
        return i == 0 && rule_.header > 0 ? Bytes(parts_[i].size) + " (" + Bytes(Data(i)) + " de données)"
                                          : Bytes(parts_[i].size);
    }
    bool LastFits(std::uint64_t data, std::uint64_t share) const
    {
        // Example: with a share of 100 and 4 parts, the last part fits when an even cut allows up
        // to 103 bytes. 104 does not fit, and without lastMayBeLonger neither does 101.
        return data <= share || (rule_.lastMayBeLonger && data < share + parts_.size());
    }
    void Blame(std::size_t i, const std::string& text) { problems_.push_back({ i, text }); }
    bool RemainderFirst() const;
    bool TieBetweenTwo(const std::vector<std::size_t>& full, std::uint64_t& share);
    void JudgeLast(std::uint64_t share, const std::vector<std::size_t>& full);
    void BlameVaryingSizes();
    void BlameStray(std::size_t shortIndex, std::uint64_t share);

    const std::vector<OpenedPart>& parts_;
    const LengthRule& rule_;
    std::vector<LengthProblem> problems_;
};

// An even cut whose remainder went to the first parts, one byte each (as
// coreutils' split -n does since 9.10): sizes that never grow and differ by
// one byte at most.
bool Judge::RemainderFirst() const
{
    // Example: data of 101, 101, 100, 100 passes. 101, 100, 101 fails because it grows, and 102,
    // 101, 100 fails because part 3 is 2 below part 1. Sizes never grow, so Data(0) - Data(i)
    // cannot wrap.
    if (!rule_.lastMayBeLonger || parts_.size() < 2)
        return false;
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (!Known(i) || Data(i) == 0 || (i > 0 && (Data(i) > Data(i - 1) || Data(0) - Data(i) > 1)))
            return false;
    return true;
}

// Two full parts that differ: the last part tells which one is short when
// it is longer than it; else either may be at fault, and both are named.
bool Judge::TieBetweenTwo(const std::vector<std::size_t>& full, std::uint64_t& share)
{
    const std::size_t a = full[0], b = full[1];
    const std::size_t last = parts_.size() - 1;
    const std::uint64_t small = std::min(Data(a), Data(b)), large = std::max(Data(a), Data(b));
    // Example: full parts of 100 and 90 with a last part of 95. The last part exceeds 90, so the
    // share becomes 100 and Run blames the 90-byte part as odd. With a last part of 80, nothing
    // tells which one is short.
    if (Known(last) && Data(last) > small && LastFits(Data(last), large)) {
        share = large;
        return false;
    }
    // With parts cut by content, unequal sizes may be normal, so one problem is raised for the
    // whole set instead of blaming a part.
    if (rule_.sizesMayVary) {
        // Parts of a set cut by content differ as much.
        problems_.push_back(
            { LengthProblem::kWholeSet,
              "Les parties " + std::to_string(parts_[a].number) + " " + Quoted(parts_[a].path) + " (" +
                  Bytes(parts_[a].size) + ") et " + std::to_string(parts_[b].number) + " " + Quoted(parts_[b].path) +
                  " (" + Bytes(parts_[b].size) +
                  ") n'ont pas la même taille : ou bien le jeu n'a pas de taille fixe "
                  "(découpé selon son contenu, comme le fait split -C) et seul un fichier de contrôle (.sfv, .md5, "
                  ".sha256…) peut garantir ses parties, ou bien l'une des deux a été tronquée ou allongée." });
        return true;
    }
    // Both parts are blamed, each message naming the other. Returning true makes Run stop here.
    for (auto [i, j] : { std::pair{ a, b }, std::pair{ b, a } })
        Blame(i,
              PartLabel(parts_[i]) + " mesure " + Measured(i) + " et la partie " + std::to_string(parts_[j].number) +
                  " " + Measured(j) +
                  " : elles devraient contenir autant de données l'une que l'autre, l'une des deux a été "
                  "tronquée ou allongée.");
    return true;
}

void Judge::JudgeLast(std::uint64_t share, const std::vector<std::size_t>& full)
{
    const std::size_t last = parts_.size() - 1;
    if (!Known(last) || LastFits(Data(last), share))
        return;
    // When part 1 is the only full part, the message compares with part 1 alone. It also allows
    // that part 1 may be the one that was cut, since nothing else gives the share.
    const std::string others = full.size() == 1 && full[0] == 0 ? "de la partie 1" : "des autres parties";
    Blame(last,
          PartLabel(parts_[last]) + ", la dernière, mesure " + Measured(last) + ", plus que les " + Bytes(share) + " " +
              others + " : elle a été allongée ou n'est pas de ce jeu" +
              (full.size() == 1 ? ", à moins que la partie 1 n'ait été tronquée." : "."));
}

void Judge::BlameVaryingSizes()
{
    // Raw sizes of known parts are used. Run calls this only with at least two odd parts, so the
    // two bounds are always set.
    std::uint64_t smallest = UINT64_MAX, largest = 0;
    for (std::size_t i = 0; i < parts_.size(); ++i)
        if (Known(i))
            smallest = std::min(smallest, parts_[i].size), largest = std::max(largest, parts_[i].size);
    Blame(LengthProblem::kWholeSet,
          "Les parties mesurent de " + Bytes(smallest) + " à " + Bytes(largest) +
              " : le jeu n'a pas de taille fixe (découpé selon son contenu, comme le fait split -C) et ne dit pas "
              "lui-même s'il est complet ; seul un fichier de contrôle (.sfv, .md5, .sha256…) peut garantir ses "
              "parties. Placez celui du jeu à côté des parties pour les joindre.");
}

void Judge::BlameStray(std::size_t shortIndex, std::uint64_t share)
{
    const std::size_t last = parts_.size() - 1;
    const OpenedPart& shortPart = parts_[shortIndex];
    const std::string number = std::to_string(shortPart.number);
    // The blame goes to the last part, as the file that may be foreign, while the message names
    // the short part and both explanations.
    Blame(last,
          Quoted(parts_[last].path) + " suit la partie " + number + " " + Quoted(shortPart.path) + ", qui mesure " +
              Measured(shortIndex) + " au lieu des " + Bytes(share) +
              " des autres parties : seule la dernière partie d'un jeu est plus courte. Ou bien le jeu finit à la "
              "partie " +
              number + " et " + Quoted(parts_[last].path) + " est d'un autre jeu, ou bien la partie " + number +
              " a été tronquée ; un fichier de contrôle du jeu (.sfv, .md5, .sha256…) placé à côté des parties "
              "permet de trancher.");
}

std::vector<LengthProblem> Judge::Run()
{
    // A set cut with its remainder spread over the first parts has no length problem at all.
    if (RemainderFirst())
        return problems_;
    const std::size_t n = parts_.size();
    std::vector<std::size_t> full; // parts 1 .. N-1 with data
    for (std::size_t i = 0; i < n; ++i) {
        if (!Known(i))
            continue;
        // An empty part is blamed here. Non-empty parts other than the last go into full, and the
        // last is judged later by JudgeLast.
        if (Data(i) == 0)
            Blame(i,
                  PartLabel(parts_[i]) +
                      (i == 0 && rule_.header > 0 ? " ne contient aucune donnée après l'en-tête."
                           : i == 0 && rule_.sizesMayVary
                           ? " est vide, comme csplit écrit le premier morceau quand la première "
                             "coupe tombe au début du fichier (csplit -z l'évite) : il n'ajoute "
                             "rien, mais un jeu coupé selon son contenu ne se garantit que par un "
                             "fichier de contrôle placé à côté des parties."
                           : " est vide."));
        else if (i + 1 < n)
            full.push_back(i);
    }
    // Nothing can be compared, e.g. a single part, or every part but the last empty or unknown.
    if (full.empty())
        return problems_;
    std::map<std::uint64_t, std::size_t> counts;
    for (std::size_t i : full)
        ++counts[Data(i)];
    // The size most parts share; part 1's among equals.
    std::uint64_t share = Data(full[0]);
    // The share changes only for a strictly larger count, so ties keep full[0]'s data. Example:
    // data of 100, 90, 90 gives a share of 90 and blames part 1. Data of 100 and 90 is a tie, left
    // to TieBetweenTwo.
    for (const auto& [size, count] : counts)
        if (count > counts[share])
            share = size;
    if (full.size() == 2 && counts.size() == 2) {
        if (TieBetweenTwo(full, share))
            return problems_;
    }
    std::vector<std::size_t> odd;
    for (std::size_t i : full)
        if (Data(i) != share)
            odd.push_back(i);
    // Example: of 5 full parts, 3 odd ones (6 >= 5) mean sizes vary throughout. 2 odd ones (4 < 5)
    // are blamed one by one.
    if (rule_.sizesMayVary && odd.size() >= 2 && odd.size() * 2 >= full.size()) {
        BlameVaryingSizes();
        return problems_;
    }
    // The part before the last one, short like a last part: either it was
    // cut, or the file after it is not of this set.
    if (rule_.countUnknown && odd.size() == 1 && odd[0] == n - 2 && Data(odd[0]) < share && full.size() >= 3 &&
        Known(n - 1)) {
        BlameStray(odd[0], share);
        return problems_;
    }
    for (std::size_t i : odd)
        Blame(i,
              PartLabel(parts_[i]) + " mesure " + Measured(i) +
                  " alors que les autres parties (la dernière mise à part) " + "contiennent " + Bytes(share) +
                  (i == 0 && rule_.header > 0 ? " de données" : "") + " : elle a été tronquée, allongée ou remplacée" +
                  (rule_.sizesMayVary ? ", à moins que le jeu n'ait pas de taille fixe (découpé selon son contenu, "
                                        "comme le fait split -C) : seul un fichier de contrôle peut alors garantir "
                                        "ses parties."
                                      : "."));
    // Odd parts have been blamed against the share, and the last part is then held to that same
    // share.
    JudgeLast(share, full);
    return problems_;
}

} // namespace

std::vector<PartProblem> JudgeLengths(const std::vector<OpenedPart>& parts, const LengthRule& rule,
                                      const std::string& wholeSet)
{
    if (parts.empty())
        return {};
    std::vector<PartProblem> problems;
    // Each problem's index becomes the part's number and path. kWholeSet becomes part 0 at
    // wholeSet.
    for (auto& problem : Judge(parts, rule).Run()) {
        if (problem.index == LengthProblem::kWholeSet)
            problems.push_back({ 0, wholeSet, std::move(problem.text) });
        else
            problems.push_back({ parts[problem.index].number, parts[problem.index].path, std::move(problem.text) });
    }
    return problems;
}

} // namespace Fonctions
