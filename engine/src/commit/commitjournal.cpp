// SPDX-License-Identifier: MIT
#include "commit/commitjournal.h"

#include "platform/file.h"
#include "platform/fileerror.h"
#include "platform/fileplatform.h"
#include "platform/folder.h"
#include <fonctions/errors.h>

#include <algorithm>
#include <charconv>
#include <set>
#include <string_view>

namespace Fonctions {

namespace {

constexpr std::string_view kMagic = "qorvan-commit 2";
constexpr std::size_t kMaxJournal = std::size_t{ 1 } << 20;
constexpr std::size_t kEntryFields = 5;
constexpr std::string_view kOlder = "old";
constexpr std::string_view kNewer = "new";

// Fields end in NUL: file names hold anything else.
void Put(std::string& out, std::string_view field)
{
    out += field;
    out += '\0';
}

std::string IdText(const File::Identity& id)
{
    return std::to_string(id.device) + ":" + std::to_string(id.number) + ":" + std::to_string(id.size) + ":" +
        std::to_string(id.modified) + ":" + std::to_string(id.changed);
}

template <typename Number> bool ReadNumber(std::string_view& text, Number& value)
{
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc())
        return false;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()));
    if (text.empty())
        return true;
    if (text[0] != ':')
        return false;
    text.remove_prefix(1);
    return true;
}

std::optional<File::Identity> ParseId(std::string_view text)
{
    File::Identity id;
    if (ReadNumber(text, id.device) && ReadNumber(text, id.number) && ReadNumber(text, id.size) &&
        ReadNumber(text, id.modified) && ReadNumber(text, id.changed) && text.empty())
        return id;
    return std::nullopt;
}

// The file at name is the one recorded: the same device, number, size and
// modification time. A rename moves the change time on, never back.
bool Proven(const Folder& folder, const std::string& name, const File::Identity& recorded)
{
    if (name.empty() || (recorded.device == 0 && recorded.number == 0))
        return false;
    const Folder::Entry e = folder.Look(name);
    return e.regular && !e.link && e.id.device == recorded.device && e.id.number == recorded.number &&
        e.id.size == recorded.size && e.id.modified == recorded.modified && e.id.changed >= recorded.changed;
}

// What a journal file holds, and whether it is still the file its commit
// made.
struct Loaded {
    bool ours = false;       // its recorded identity is its own
    std::uint64_t owner = 0; // who wrote it, and so the new files
    bool mine = false;       // written by this user
    bool whole = false;      // every entry was read (its commit flushed it)
    bool malformed = false;
    CommitJournal journal;
    std::optional<bool> newer; // the decision a recovery wrote into it
};

std::vector<std::string_view> Fields(std::string_view text)
{
    std::vector<std::string_view> fields;
    for (std::size_t end; (end = text.find('\0')) != std::string_view::npos; text.remove_prefix(end + 1))
        fields.push_back(text.substr(0, end));
    return fields; // a field cut short by a crash is left out
}

Loaded ParseJournal(std::string_view text, const File::Identity& self)
{
    Loaded loaded;
    const auto fields = Fields(text);
    if (fields.size() < 2 || fields[0] != kMagic)
        return loaded;
    const auto recorded = ParseId(fields[1]);
    loaded.ours = recorded && recorded->device == self.device && recorded->number == self.number;
    std::size_t count = 0;
    std::string_view countText = fields.size() < 4 ? std::string_view() : fields[3];
    if (fields.size() < 4 || !ReadNumber(countText, count) || !countText.empty() || count > kMaxJournal)
        return loaded;
    if (fields.size() < 4 + count * kEntryFields)
        return loaded;
    loaded.whole = true;
    loaded.journal.key = std::string(fields[2]);
    for (std::size_t i = 4; i < 4 + count * kEntryFields; i += kEntryFields) {
        CommitJournal::Entry e{ std::string(fields[i]), std::string(fields[i + 1]), std::string(fields[i + 3]) };
        const auto keptId = fields[i + 2].empty() ? File::Identity{} : ParseId(fields[i + 2]);
        const auto temporaryId = fields[i + 4].empty() ? File::Identity{} : ParseId(fields[i + 4]);
        if (!keptId || !temporaryId || e.kept.empty() != fields[i + 2].empty() ||
            e.temporary.empty() != fields[i + 4].empty())
            loaded.malformed = true;
        e.keptId = keptId.value_or(File::Identity{});
        e.temporaryId = temporaryId.value_or(File::Identity{});
        loaded.journal.entries.push_back(std::move(e));
    }
    if (const std::size_t at = 4 + count * kEntryFields; fields.size() > at)
        loaded.newer = fields[at] == kNewer;
    return loaded;
}

[[noreturn]] void RefuseForeign(const Folder& folder, const std::string& name, const std::string& why)
{
    const std::string path = folder.PathOf(name);
    Refuse(ErrorKind::InvalidArgument,
           "Le fichier " + Quoted(path) +
               " porte le nom d'un fichier de travail de Qorvan Dererezi mais n'en est pas un (" + why +
               ")\u00A0: rien n'a été déplacé ni supprimé. Retirez-le du dossier s'il ne vous sert pas, puis "
               "recommencez.",
           path);
}

// Why the file at name cannot be one a run of ours made; "" when it can.
std::string NotMadeByUs(const Folder::Entry& e)
{
    if (e.link)
        return "c'est un lien";
    if (e.directory)
        return "c'est un dossier";
    if (!e.regular)
        return "ce n'est pas un fichier ordinaire";
    if (!e.mine)
        return "il appartient à un autre utilisateur";
    if (e.links != 1)
        return "il a plusieurs noms (liens physiques)";
    return {};
}

// Every name of the journal one that the stem's naming gives for the tag
// of the journal, and its key one of its new files: else why not.
std::string Doubt(const HiddenNames& hidden, const std::string& tag, const Loaded& loaded)
{
    const CommitJournal& j = loaded.journal;
    if (loaded.malformed)
        return "ses empreintes de fichiers sont illisibles";
    std::set<std::string> targets;
    bool keyFound = false;
    for (const auto& e : j.entries) {
        if (!hidden.Covers(e.target) || !targets.insert(e.target).second)
            return "il désigne " + Quoted(e.target) + ", qui n'est pas un fichier de ce jeu";
        if (!e.kept.empty() && e.kept != hidden.Kept(e.target, tag))
            return "il désigne " + Quoted(e.kept) + ", qui n'est pas un fichier mis de côté par lui";
        if (!e.temporary.empty() && !hidden.IsTemporaryOf(e.temporary, e.target))
            return "il désigne " + Quoted(e.temporary) + ", qui n'est pas un fichier temporaire de ce jeu";
        keyFound = keyFound || (!j.key.empty() && e.target == j.key && !e.temporary.empty());
    }
    return keyFound ? std::string() : "sa clé " + Quoted(j.key) + " n'est aucun de ses nouveaux fichiers";
}

std::string Listed(const std::vector<std::string>& names)
{
    if (names.size() > 3)
        return std::to_string(names.size()) + " fichiers";
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " et " : ", ") + Quoted(names[i]);
    return text;
}

// What one settling did, for its notice.
struct Settled {
    bool newer = false;
    bool resumed = false; // an earlier recovery had decided and begun
    std::vector<std::string> restored;
    std::vector<std::string> removed;
    std::vector<std::string> blocked; // an older file that another file keeps from its name
    std::string runBy;                // whose run it was, when another user's
};

// "l'utilisateur « bob »", or its number where the system names nobody.
std::string RunOwner(std::uint64_t owner)
{
    const std::string name = UserName(owner);
    return "l'utilisateur " + (name.empty() ? "n°\u00A0" + std::to_string(owner) : Quoted(name));
}

// The key's name holds the key's new file: every new file is in place
// (the folder was flushed before the key's rename).
bool KeyInPlace(const Folder& folder, const CommitJournal& journal)
{
    for (const auto& e : journal.entries)
        if (e.target == journal.key && !e.temporary.empty())
            return Proven(folder, e.target, e.temporaryId);
    return false;
}

// Written into the journal, and on the disk, before anything is moved. A
// journal this user may not write (another user's run, killed in a folder
// both may write) keeps none: the evidence the decision rests on is one
// no step of a recovery changes, so every run decides the same, and
// whoever may write the folder settles it.
void RecordDecision(Folder& folder, const std::string& name, bool newer, const std::string& label)
{
    std::optional<File> opened;
    try {
        opened.emplace(folder.OpenWrite(name, label));
    } catch (const EngineError& e) {
        if (e.kind() == ErrorKind::AccessDenied && !folder.Look(name).mine)
            return;
        throw;
    }
    File& file = *opened;
    std::string field;
    Put(field, newer ? kNewer : kOlder);
    file.WriteAt(file.Size(), field.data(), field.size());
    file.Flush();
    file.Close();
}

// Every new file whose identity is ours goes, every older one comes back
// to a free name; the temporaries go once the older set is whole and on
// the disk.
void BringOlderBack(Folder& folder, const CommitJournal& journal, std::uint64_t owner, const RecoveryStep& step,
                    Settled& done)
{
    for (const auto& e : journal.entries) {
        const std::string label = folder.PathOf(e.target);
        // A new file is its writer's, as the journal is: a journal of
        // another user never makes a run remove a file of this one's.
        if (!e.temporary.empty() && Proven(folder, e.target, e.temporaryId) && folder.Look(e.target).owner == owner) {
            step("recover-remove");
            folder.Remove(e.target, label);
            if (e.kept.empty())
                done.removed.push_back(e.target);
        }
        if (e.kept.empty() || !Proven(folder, e.kept, e.keptId))
            continue;
        if (folder.Look(e.target).exists) {
            done.blocked.push_back(e.target);
            continue;
        }
        step("recover-restore");
        folder.RenameNoReplace(e.kept, e.target, label);
        done.restored.push_back(e.target);
    }
    step("recover-flush");
    folder.Flush();
    if (!done.blocked.empty())
        return; // what is aside stays aside, and the journal with it
    for (const auto& e : journal.entries)
        if (Proven(folder, e.temporary, e.temporaryId)) {
            step("recover-temporary");
            folder.Remove(e.temporary, folder.PathOf(e.temporary));
        }
}

void KeepNewer(Folder& folder, const CommitJournal& journal, const std::string& what, const RecoveryStep& step)
{
    for (const auto& e : journal.entries) {
        if (Proven(folder, e.kept, e.keptId)) {
            step("recover-kept");
            folder.Remove(e.kept, WorkFileLabel(what));
        }
        if (Proven(folder, e.temporary, e.temporaryId)) {
            step("recover-temporary");
            folder.Remove(e.temporary, WorkFileLabel(what));
        }
    }
    step("recover-flush");
    folder.Flush();
}

std::string Notice(const std::string& what, const Folder& folder, const Settled& done)
{
    const std::string interrupted =
        "Une opération interrompue sur " + what + (done.runBy.empty() ? "" : ", lancée par " + done.runBy + ",");
    if (done.newer)
        return interrupted +
            " avait mis ses nouveaux fichiers en place\u00A0: ils sont complets et ont été gardés, les fichiers "
            "d'avant qu'elle avait mis de côté ont été supprimés.";
    std::string text;
    if (!done.restored.empty())
        text = Listed(done.restored) +
            (done.restored.size() > 1 ? " ont été remis en place, tels qu'ils étaient"
                                      : " a été remis en place, tel qu'il était");
    if (!done.removed.empty())
        text += (text.empty() ? "" : "\u00A0; ") + Listed(done.removed) +
            (done.removed.size() > 1 ? ", qu'elle venait d'écrire, ont été supprimés"
                                     : ", qu'elle venait d'écrire, a été supprimé");
    if (text.empty())
        text = done.resumed ? "les fichiers d'avant avaient déjà été remis en place, tels qu'ils étaient"
                            : "rien n'avait encore été remplacé";
    text = interrupted + " n'avait pas fini de mettre ses fichiers en place\u00A0: " + text + ".";
    if (!done.blocked.empty())
        text += " Mais " + Listed(done.blocked) +
            " n'a pas pu revenir\u00A0: un autre fichier a pris ce nom depuis. Le fichier d'avant reste caché " +
            "dans " + Quoted(folder.path().empty() ? std::string(".") : folder.path()) +
            "\u00A0; retirez ce fichier-là, puis recommencez.";
    return text;
}

// Decides (or takes the decision an earlier recovery wrote), writes it,
// then acts on it. False when a journal must stay (an older file kept from
// its name).
bool Settle(const std::string& what, Folder& folder, const std::string& name, const Loaded& loaded,
            const RecoveryStep& step, std::string& notice)
{
    Settled done;
    done.resumed = loaded.newer.has_value();
    done.newer = loaded.newer.value_or(KeyInPlace(folder, loaded.journal));
    if (!loaded.mine)
        done.runBy = RunOwner(loaded.owner);
    if (!done.resumed) {
        step("recover-decide");
        RecordDecision(folder, name, done.newer, WorkFileLabel(what));
    }
    if (done.newer)
        KeepNewer(folder, loaded.journal, what, step);
    else
        BringOlderBack(folder, loaded.journal, loaded.owner, step, done);
    notice = Notice(what, folder, done);
    return done.blocked.empty();
}

Loaded LoadJournal(Folder& folder, const std::string& name)
{
    File file = folder.OpenRead(name, folder.PathOf(name));
    const std::uint64_t size = file.Size();
    if (size > kMaxJournal)
        return {};
    std::string text(static_cast<std::size_t>(size), '\0');
    text.resize(file.ReadAt(0, text.data(), text.size()));
    Loaded loaded = ParseJournal(text, file.Identify());
    const Folder::Entry e = folder.Look(name);
    loaded.owner = e.owner;
    loaded.mine = e.mine;
    return loaded;
}

std::string Foreign(const Folder& folder, const std::string& name)
{
    return "Le fichier " + Quoted(folder.PathOf(name)) +
        " porte le nom d'un journal de Qorvan Dererezi mais n'a pas été écrit ici par l'une de ses opérations "
        "(il vient sans doute d'une copie ou d'une archive)\u00A0: il a été laissé tel quel, et rien n'a été "
        "déplacé ni supprimé. Retirez-le du dossier s'il ne vous sert pas.";
}

// A stem's work file, as found, and what a journal says of it.
struct Found {
    std::string name;
    HiddenNames::Parsed parsed;
    bool named = false; // by a journal that vouches for it or stays
};

struct Journal {
    std::string name;
    std::string tag;
    Loaded loaded;
};

// Reads every journal of the stem, and marks every work file one of them
// names: those are the journal's business, never leftovers.
std::vector<Journal> ReadJournals(const HiddenNames& hidden, Folder& folder, std::vector<Found>& found)
{
    std::vector<Journal> journals;
    for (const auto& f : found) {
        if (f.parsed.kind != HiddenNames::Kind::Journal)
            continue;
        if (const Folder::Entry e = folder.Look(f.name); e.link || !e.regular)
            RefuseForeign(folder, f.name, NotMadeByUs(e));
        Journal j{ f.name, f.parsed.tag, LoadJournal(folder, f.name) };
        if (j.loaded.ours && j.loaded.whole)
            if (const std::string why = Doubt(hidden, j.tag, j.loaded); !why.empty())
                RefuseForeign(folder, f.name, why);
        journals.push_back(std::move(j));
    }
    for (auto& f : found)
        for (const auto& j : journals) {
            f.named = f.named || (f.parsed.kind == HiddenNames::Kind::Kept && f.parsed.tag == j.tag);
            for (const auto& e : j.loaded.journal.entries)
                f.named = f.named || f.name == e.kept || f.name == e.temporary;
        }
    return journals;
}

} // namespace

void SaveJournal(Folder& folder, const std::string& name, const CommitJournal& journal, const std::string& label)
{
    File file = folder.CreateNew(name, label);
    std::string text;
    Put(text, kMagic);
    Put(text, IdText(file.Identify()));
    Put(text, journal.key);
    Put(text, std::to_string(journal.entries.size()));
    for (const auto& e : journal.entries) {
        Put(text, e.target);
        Put(text, e.kept);
        Put(text, e.kept.empty() ? std::string() : IdText(e.keptId));
        Put(text, e.temporary);
        Put(text, e.temporary.empty() ? std::string() : IdText(e.temporaryId));
    }
    file.WriteAt(0, text.data(), text.size());
    // Readable by every user who may work on the set and may have to
    // settle it after a crash.
    file.SetMode(0644);
    file.Flush();
    file.Close();
}

Leftovers RecoverSet(const HiddenNames& hidden, const std::string& what, Folder& folder, bool remove,
                     const RecoveryStep& observer)
{
    const RecoveryStep step = observer ? observer : [](const std::string&) {};
    Leftovers left;
    std::vector<Found> found;
    for (const auto& name : folder.Names())
        if (const auto parsed = hidden.Parse(name); parsed.kind != HiddenNames::Kind::None)
            found.push_back({ name, parsed, false });
    const std::vector<Journal> journals = ReadJournals(hidden, folder, found);
    // A work file no journal vouches for is acted on only when a run of
    // ours could have made it: one that is not stops everything, before
    // anything is touched.
    for (const auto& f : found)
        if (f.parsed.kind != HiddenNames::Kind::Journal && !f.named)
            if (const std::string why = NotMadeByUs(folder.Look(f.name)); !why.empty())
                RefuseForeign(folder, f.name, why);
    for (const auto& j : journals) {
        std::string notice;
        if (!j.loaded.ours) {
            left.notices.push_back(Foreign(folder, j.name));
            continue;
        }
        // One cut short was written before anything was moved.
        if (j.loaded.whole && !Settle(what, folder, j.name, j.loaded, step, notice)) {
            left.notices.push_back(notice);
            continue;
        }
        if (!notice.empty())
            left.notices.push_back(notice);
        step("recover-journal");
        folder.Remove(j.name, WorkFileLabel(what));
    }
    for (const auto& f : found) {
        const Folder::Entry e = folder.Look(f.name);
        if (f.parsed.kind == HiddenNames::Kind::Journal || !e.exists || f.named)
            continue;
        left.files.push_back(folder.PathOf(f.name));
        left.bytes += e.size;
        if (remove)
            folder.RemoveQuietly(f.name);
    }
    if (remove && !left.files.empty())
        left.notices.push_back(
            std::to_string(left.files.size()) +
            (left.files.size() > 1 ? " fichiers de travail cachés laissés" : " fichier de travail caché laissé") +
            " par une opération interrompue sur " + what +
            (left.files.size() > 1 ? " ont été supprimés" : " a été supprimé") + " (" + Megabytes(left.bytes) +
            " libérés).");
    return left;
}

void TellRecovery(const Leftovers& leftovers, EngineHost& host)
{
    for (const auto& notice : leftovers.notices)
        host.Notice(notice);
}

std::string Megabytes(std::uint64_t bytes)
{
    const std::uint64_t tenths = (bytes * 10 + 524288) / 1048576;
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " Mo";
}

} // namespace Fonctions
