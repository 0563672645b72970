// SPDX-License-Identifier: MIT
// The set of the part a user named, as the join, the check and the
// verification take it: which reading (ours, or another program's plain
// set), the names it goes by, its opened parts, what counts as their data,
// the file it rebuilds and the lists that check it. Whichever reading, the
// callers ask the same things of it.
//
// Built in two steps so that the set's lock is taken between them: the
// reading and the names first (nothing opened), then one look at the set.
#pragma once

#include <fonctions/fonctions.h>
#include "format/partlengths.h"
#include "format/setnames.h"
#include "sets/partchecker.h"
#include "sets/partopener.h"
#include "sets/plainset.h"
#include "sets/setreader.h"
#include "sets/setreading.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

class OpenedSet {
public:
    // What the set is opened for: a join refuses with "nothing written"
    // and leaves lengths to our side file's CRCs; a check names a name
    // Windows would not keep first; a verification judges every part.
    enum class Use { Check, Join, Verify };

    // The reading the options choose (ChooseReading), and the set's names.
    OpenedSet(const std::string& path, const JoinOptions& options, Use use);
    // The same with the reading given: the window's question looks at both.
    OpenedSet(const std::string& path, SetKind reading, const JoinOptions& options, Use use);
    OpenedSet(const OpenedSet&) = delete;
    OpenedSet& operator=(const OpenedSet&) = delete;

    bool plain() const noexcept { return plain_; }
    // Those of <base>.001: the set's lock, its temporaries.
    const SetNames& names() const noexcept { return names_; }
    // How the operations' messages name the set.
    const std::string& label() const noexcept { return label_; }

    // One look at the set, refusing as the use asks: a part missing or
    // unreadable, a set that is not ours read as ours, lists that disagree
    // with the folder, lengths nothing vouches for. Sets outputPath().
    void Open();
    // Every part opened, nothing refused but what stops reading at all.
    void Look();
    // The set read as ours, looked at and judged; only a part that cannot
    // be read is refused.
    SetReading Judge();

    std::vector<OpenedPart>& parts() noexcept;
    PartLengths lengths() const noexcept { return plain_ ? PartLengths::Plain() : PartLengths::Ours(); }
    int count() const noexcept;
    // The header's extension; empty for a plain set.
    std::string extension() const;
    std::uint64_t DataBytes() const;
    // The file a join writes (JoinOptions::outputDirectory applied).
    const std::string& outputPath() const noexcept { return outputPath_; }
    // The size of the file at outputPath now (0 when none), its name
    // refused when it cannot be written; looked at once.
    std::uint64_t OlderOutput();
    // The lists beside the set, read once: our side file, or other
    // programs' lists.
    PartChecker& ReadLists();

    // The reading's own view, for what only it judges (nullptr otherwise).
    SetReader* ours() noexcept { return reader_ ? &*reader_ : nullptr; }
    PlainSet* plainSet() noexcept { return plainSet_ ? &*plainSet_ : nullptr; }

private:
    void OpenOurs();
    void OpenPlain();

    JoinOptions options_;
    Use use_;
    bool plain_;
    std::string path_;
    SetNames names_;
    std::string label_;
    std::optional<SetReader> reader_;
    std::optional<PlainSet> plainSet_;
    std::unique_ptr<PartChecker> lists_;
    std::string outputPath_;
    std::optional<std::uint64_t> olderOutput_;
};

} // namespace Fonctions
