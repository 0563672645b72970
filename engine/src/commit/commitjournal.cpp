// SPDX-License-Identifier: MIT
#include "commit/commitjournal.h"

#include "platform/file.h"
#include "platform/fileerror.h"
#include "platform/folder.h"
#include <fonctions/errors.h>

#include <algorithm>
#include <set>
#include <string_view>

namespace Fonctions {

namespace {

constexpr std::string_view kMagic = "qorvan-commit 1";
constexpr std::size_t kMaxJournal = std::size_t{ 1 } << 20;

// Fields end in NUL: file names hold anything else.
void Put(std::string& out, const std::string& field)
{
    out += field;
    out += '\0';
}

std::optional<CommitJournal> ParseJournal(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\0', at);
        if (end == std::string::npos)
            return std::nullopt; // cut short: written by a run that died before its flush
        fields.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (fields.size() < 2 || fields[0] != kMagic || (fields.size() - 2) % 3 != 0)
        return std::nullopt;
    CommitJournal journal;
    journal.key = fields[1];
    for (std::size_t i = 2; i < fields.size(); i += 3)
        journal.entries.push_back({ fields[i], fields[i + 1], fields[i + 2] });
    return journal;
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
// of the journal, and every file it would act on one of ours: else why not.
std::string Doubt(const HiddenNames& hidden, const Folder& folder, const std::string& tag, const CommitJournal& j)
{
    std::set<std::string> targets;
    bool keyFound = j.key.empty();
    for (const auto& e : j.entries) {
        if (!hidden.Covers(e.target) || !targets.insert(e.target).second)
            return "il désigne " + Quoted(e.target) + ", qui n'est pas un fichier de ce jeu";
        if (!e.kept.empty() && e.kept != hidden.Kept(e.target, tag))
            return "il désigne " + Quoted(e.kept) + ", qui n'est pas un fichier mis de côté par lui";
        if (!e.temporary.empty() && !hidden.IsTemporaryOf(e.temporary, e.target))
            return "il désigne " + Quoted(e.temporary) + ", qui n'est pas un fichier temporaire de ce jeu";
        keyFound = keyFound || (e.target == j.key && !e.temporary.empty());
        for (const std::string* name : { &e.kept, &e.temporary }) {
            const Folder::Entry found = name->empty() ? Folder::Entry{} : folder.Look(*name);
            if (found.exists && !found.MadeByUs())
                return "il désigne " + Quoted(*name) + "\u00A0; " + NotMadeByUs(found);
        }
        // A new file without an older one goes when the older set comes
        // back: it must be the file that was renamed there.
        const Folder::Entry target = folder.Look(e.target);
        if (e.kept.empty() && !e.temporary.empty() && !folder.Look(e.temporary).exists && target.exists &&
            !target.MadeByUs())
            return "il supprimerait " + Quoted(e.target) + "\u00A0; " + NotMadeByUs(target);
    }
    return keyFound ? std::string() : "sa clé " + Quoted(j.key) + " n'est aucun de ses fichiers";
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

// The key in place: the newer files are whole and what was put aside
// goes. Otherwise every new file goes and every kept one comes back. The
// temporaries go last (they tell what was renamed).
std::string Settle(const std::string& what, Folder& folder, const CommitJournal& journal)
{
    // A rename is whole or not done: the key's temporary gone means the
    // key is in place, and with it every other new file.
    bool newerWhole = false;
    for (const auto& e : journal.entries)
        newerWhole =
            newerWhole || (e.target == journal.key && !e.temporary.empty() && !folder.Look(e.temporary).exists);
    std::vector<std::string> restored;
    std::vector<std::string> removed;
    for (const auto& e : journal.entries) {
        const std::string label = folder.PathOf(e.target);
        const bool placed = !e.temporary.empty() && !folder.Look(e.temporary).exists;
        if (newerWhole) {
            if (!e.kept.empty())
                folder.Remove(e.kept, WorkFileLabel(what));
            continue;
        }
        if (!e.kept.empty() && folder.Look(e.kept).exists) {
            folder.RenameReplace(e.kept, e.target, label);
            restored.push_back(e.target);
        } else if (placed && e.kept.empty()) {
            folder.Remove(e.target, label); // new, with nothing older of its name
            removed.push_back(e.target);
        }
        if (!e.temporary.empty())
            folder.RemoveQuietly(e.temporary);
    }
    folder.Flush();
    if (newerWhole)
        return "Une opération interrompue sur " + what +
            " avait mis ses nouveaux fichiers en place\u00A0: ils sont complets et ont été gardés, les fichiers "
            "d'avant qu'elle avait mis de côté ont été supprimés.";
    std::string done;
    if (!restored.empty())
        done = Listed(restored) +
            (restored.size() > 1 ? " ont été remis en place, tels qu'ils étaient"
                                 : " a été remis en place, tel qu'il était");
    if (!removed.empty())
        done += (done.empty() ? "" : "\u00A0; ") + Listed(removed) +
            (removed.size() > 1 ? ", qu'elle venait d'écrire, ont été supprimés"
                                : ", qu'elle venait d'écrire, a été supprimé");
    return "Une opération interrompue sur " + what + " n'avait pas fini de mettre ses fichiers en place\u00A0: " +
        (done.empty() ? std::string("rien n'avait encore été remplacé") : done) + ".";
}

// The journal at name, if it can be read whole; nullopt for one cut short
// by a crash before its flush (written before anything was moved).
std::optional<CommitJournal> LoadJournal(Folder& folder, const std::string& name)
{
    File file = folder.OpenRead(name, folder.PathOf(name));
    const std::uint64_t size = file.Size();
    if (size > kMaxJournal)
        RefuseForeign(folder, name, "il est bien trop grand");
    std::string text(static_cast<std::size_t>(size), '\0');
    text.resize(file.ReadAt(0, text.data(), text.size()));
    return ParseJournal(text);
}

} // namespace

void SaveJournal(Folder& folder, const std::string& name, const CommitJournal& journal, const std::string& label)
{
    std::string text;
    Put(text, std::string(kMagic));
    Put(text, journal.key);
    for (const auto& e : journal.entries) {
        Put(text, e.target);
        Put(text, e.kept);
        Put(text, e.temporary);
    }
    File file = folder.CreateNew(name, label);
    file.WriteAt(0, text.data(), text.size());
    file.Flush();
    file.Close();
}

Leftovers RecoverSet(const HiddenNames& hidden, const std::string& what, Folder& folder, bool remove)
{
    Leftovers found;
    std::vector<std::pair<std::string, HiddenNames::Parsed>> ours;
    for (const auto& name : folder.Names()) {
        const auto parsed = hidden.Parse(name);
        if (parsed.kind == HiddenNames::Kind::None)
            continue;
        // Every file of this stem's names is looked at before any is
        // acted on: one that is not ours stops everything.
        if (const std::string why = NotMadeByUs(folder.Look(name)); !why.empty())
            RefuseForeign(folder, name, why);
        ours.emplace_back(name, parsed);
    }
    std::vector<std::pair<std::string, std::optional<CommitJournal>>> journals;
    for (const auto& [name, parsed] : ours) {
        if (parsed.kind != HiddenNames::Kind::Journal)
            continue;
        auto journal = LoadJournal(folder, name);
        if (journal)
            if (const std::string why = Doubt(hidden, folder, parsed.tag, *journal); !why.empty())
                RefuseForeign(folder, name, why);
        journals.emplace_back(name, std::move(journal));
    }
    for (const auto& [name, journal] : journals) {
        if (journal)
            found.notices.push_back(Settle(what, folder, *journal));
        folder.Remove(name, WorkFileLabel(what));
    }
    for (const auto& [name, parsed] : ours) {
        const Folder::Entry e = folder.Look(name);
        if (parsed.kind == HiddenNames::Kind::Journal || !e.exists)
            continue;
        found.files.push_back(folder.PathOf(name));
        found.bytes += e.size;
        if (remove)
            folder.RemoveQuietly(name);
    }
    if (remove && !found.files.empty())
        found.notices.push_back(
            std::to_string(found.files.size()) +
            (found.files.size() > 1 ? " fichiers de travail cachés laissés" : " fichier de travail caché laissé") +
            " par une opération interrompue sur " + what +
            (found.files.size() > 1 ? " ont été supprimés" : " a été supprimé") + " (" + Megabytes(found.bytes) +
            " libérés).");
    return found;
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
