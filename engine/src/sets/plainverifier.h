// SPDX-License-Identifier: MIT
// Checks a plain set against whatever side files other programs left
// beside it, as the bytes go by: the lists ListPlace names (CRC-32 or
// checksums, per part or of the whole file; those of another name than the
// set's only when they name it), and <base>.crc (the whole file's name,
// size and CRC-32).
#pragma once

#include <fonctions/environment.h>
#include "checksums/digest.h"
#include "sets/partchecker.h"
#include "sets/plainset.h"

#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

struct ListPlace;

class PlainVerifier final : public PartChecker {
public:
    // Reads every side file of the set that is there. One that cannot be
    // read, that describes another file, or that lists some parts but not
    // all is an EngineError (ErrorKind::DamagedSet): refused rather than
    // half used. A .crc size other than the set's is refused at once.
    // environment.missingDigests: digests taken as missing here.
    explicit PlainVerifier(const PlainSet& set, const Environment& environment = {});

    bool active() const noexcept override { return !used_.empty(); }
    // "MD5 de chaque partie (« film.avi.md5 »)", one per side file used.
    const std::vector<std::string>& used() const noexcept override { return used_; }
    bool perPart() const noexcept { return perPart_; }
    // Lists of a digest this system cannot compute, one line each: their
    // parts are not verified, never called damaged.
    const std::vector<std::string>& unchecked() const noexcept override { return unchecked_; }
    // Parts that the lists and the folder disagree on: a part listed but
    // missing, a part present past the ones listed. The join refuses the
    // first; nothing is fed while there is one.
    const std::vector<PartProblem>& problems() const noexcept override { return problems_; }

    using Listed = std::vector<std::pair<std::string, std::vector<unsigned char>>>;

    // Part index (0 for the first) is about to be fed, whole, in order.
    void Begin(std::size_t index) override;
    void Feed(const char* data, std::size_t size) override;
    // What is wrong with the part just fed, naming it; nullopt when sound.
    std::optional<std::string> End(std::size_t index) override;
    // Once every part was fed in order: what is wrong with the whole file.
    std::optional<std::string> Finish() override;

private:
    struct Expected {
        Digest::Algorithm algorithm;
        std::vector<unsigned char> digest;
        std::string sidePath;
    };

    struct Match;
    void UseList(const ListPlace& place);
    void UnknownKind(const std::string& sidePath, const std::string& text);
    Match MatchName(const std::string& listed) const;
    void AccountForTagged(const std::string& sidePath, const std::string& text);
    bool AccountFor(const std::string& sidePath, const std::string& name, const Match& match);
    bool NumberedAfterStem(const std::string& bare) const;
    void UnreadPiece(const std::string& sideName, const std::string& bare);
    std::string NamesNeither(const Listed& listed) const;
    void AddListed(const std::string& sidePath, Digest::Algorithm algorithm, const Listed& listed, bool shared);
    void OnePartUnlisted(const std::string& sidePath, Digest::Algorithm algorithm, std::size_t absent,
                         std::size_t lastListed);
    std::string LengthHints() const;
    bool Computable(Digest::Algorithm algorithm) const;
    void AddCrcFile(const std::string& sidePath, const std::string& text);
    static std::optional<std::string> Compare(std::vector<Digest>& running, const std::vector<Expected>& expected,
                                              const std::string& what);

    const PlainSet& set_;
    std::vector<std::vector<Expected>> partSums_; // by part index
    std::vector<Expected> wholeSums_;
    std::vector<Digest> partRunning_;
    std::vector<Digest> wholeRunning_;
    std::vector<std::string> used_;
    std::vector<std::string> unchecked_;
    std::vector<std::string> missing_; // Environment::missingDigests
    std::vector<PartProblem> problems_;
    bool perPart_ = false;
};

// Whether a list beside the set of stem (its own lists, and the folder's)
// names fileName, any folder before it left aside.
bool ListedBeside(const std::string& directory, const std::string& stem, const std::string& fileName);

// Other programs' lists beside a plain set, found before a split replaces
// it: those of the set's name (of its parts or of the whole file, .crc
// included) go with the older set; a folder's list that names its parts
// is left and told.
struct OlderLists {
    std::vector<std::string> own;    // <base>.md5, <base>.crc ...: they go with the older set
    std::vector<std::string> shared; // a folder's lists (SHA256SUMS ...): left, and told
    // names: those of <base>.001. A list that does not read is left alone.
    static OlderLists Of(const SetNames& names);
    // What the user should hear of them; empty when there are none.
    std::string Notice() const;
};

} // namespace Fonctions
