// SPDX-License-Identifier: MIT
#include "commitjournal.h"

#include "file.h"
#include "fileplatform.h"
#include "fonctions.h"
#include "setlock.h"

#include <filesystem>
#include <string_view>

namespace Fonctions {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMagic = "qorvan-commit 1";
constexpr std::string_view kJournalEnd = ".commit";
constexpr std::string_view kKeptEnd = ".old";
constexpr std::string_view kTemporaryEnd = ".tmp";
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

std::optional<CommitJournal> LoadJournal(const std::string& path)
{
    try {
        File file = File::OpenRead(path);
        const std::uint64_t size = file.Size();
        if (size > kMaxJournal)
            return std::nullopt;
        std::string text(static_cast<std::size_t>(size), '\0');
        text.resize(file.ReadAt(0, text.data(), text.size()));
        return ParseJournal(text);
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(FsPath(path), ec));
}

// Every file name of the folder, as UTF-8.
std::vector<std::string> Names(const std::string& directory)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(FsPath(directory.empty() ? "." : directory), ec), end; !ec && it != end;
         it.increment(ec)) {
        const auto u8 = it->path().filename().u8string();
        names.emplace_back(u8.begin(), u8.end());
    }
    return names;
}

// "film.003" from ".film.003.k3Xa9Q.old" (or ".tmp"); "" when name is
// not of that form.
std::string TargetOf(const std::string& name)
{
    const std::string_view n(name);
    for (const auto end : { kKeptEnd, kTemporaryEnd }) {
        const std::size_t tail = 1 + kTagSize + end.size();
        if (n.size() > 1 + tail && n[0] == '.' && n.ends_with(end) && n[n.size() - tail] == '.' &&
            IsTag(n.substr(n.size() - tail + 1, kTagSize)))
            return std::string(n.substr(1, n.size() - 1 - tail));
    }
    return {};
}

bool IsJournalOf(const SetNames& names, const std::string& name)
{
    const std::string_view n(name);
    const std::string head = "." + names.base() + ".";
    return n.size() == head.size() + kTagSize + kJournalEnd.size() && n.starts_with(head) && n.ends_with(kJournalEnd) &&
        IsTag(n.substr(head.size(), kTagSize));
}

// The key in place: the newer set is whole and what was put aside goes.
// Otherwise every new file goes and every kept one comes back. The
// temporaries go last (they tell what was renamed).
std::string Settle(const SetNames& names, const CommitJournal& journal)
{
    const std::string& dir = names.directory();
    // A rename is whole or not done: the key's temporary gone means the
    // key is in place, and with it every other new file.
    bool newerWhole = false;
    for (const auto& e : journal.entries)
        newerWhole = newerWhole || (e.target == journal.key && !e.temporary.empty() && !Exists(dir + e.temporary));
    for (const auto& e : journal.entries) {
        const bool placed = !e.temporary.empty() && !Exists(dir + e.temporary);
        if (newerWhole) {
            if (!e.kept.empty())
                Remove(dir + e.kept);
            continue;
        }
        if (!e.kept.empty() && Exists(dir + e.kept))
            RenameReplace(dir + e.kept, dir + e.target);
        else if (placed && e.kept.empty())
            Remove(dir + e.target); // new, with nothing older of its name
        if (!e.temporary.empty())
            RemoveQuietly(dir + e.temporary);
    }
    FlushDirectory(dir);
    const std::string set = Quoted(names.Part(1));
    return newerWhole ? "Une opération interrompue sur le jeu " + set +
            " avait mis ses nouveaux fichiers en place\u00A0: ils sont complets et ont été gardés, "
            "les anciens qu'elle avait mis de côté ont été supprimés."
                      : "Une opération interrompue pendant qu'elle remplaçait le jeu " + set +
            " l'avait laissé à moitié remplacé\u00A0: les fichiers d'avant ont été remis en place, "
            "tels qu'ils étaient.";
}

// film_Qorvan.001 is both the rebuilt file of the set film and a part of
// the set film_Qorvan: a live operation on that other set keeps its files.
bool HeldByAnotherSet(const SetNames& names, const std::string& target)
{
    try {
        const SetNames other(names.directory() + target);
        if (other.tooShort() || other.base() == names.base() || !other.IsMember(target))
            return false;
        const SetLock lock(other, "nettoyage de " + Quoted(names.Part(1)));
        return false;
    } catch (const EngineError&) {
        return true; // busy, or a name we cannot tell: kept
    }
}

std::string Megabytes(std::uint64_t bytes)
{
    const std::uint64_t tenths = (bytes * 10 + 524288) / 1048576;
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " Mo";
}

} // namespace

std::string KeptName(const std::string& target, const std::string& tag)
{
    return "." + target + "." + tag + std::string(kKeptEnd);
}

std::string JournalPath(const SetNames& names, const std::string& tag)
{
    return names.directory() + "." + names.base() + "." + tag + std::string(kJournalEnd);
}

void SaveJournal(const std::string& path, const CommitJournal& journal)
{
    std::string text;
    Put(text, std::string(kMagic));
    Put(text, journal.key);
    for (const auto& e : journal.entries) {
        Put(text, e.target);
        Put(text, e.kept);
        Put(text, e.temporary);
    }
    File file = File::CreateNew(path);
    file.WriteAt(0, text.data(), text.size());
    file.Flush();
    file.Close();
}

Leftovers RecoverSet(const SetNames& names, bool remove)
{
    Leftovers found;
    const std::string& dir = names.directory();
    for (const auto& name : Names(dir)) {
        if (!IsJournalOf(names, name))
            continue;
        if (const auto journal = LoadJournal(dir + name))
            found.notices.push_back(Settle(names, *journal));
        Remove(dir + name);
    }
    for (const auto& name : Names(dir)) {
        const std::string target = TargetOf(name);
        if (target.empty() || !names.IsMember(target) || HeldByAnotherSet(names, target))
            continue;
        std::error_code ec;
        const auto size = fs::file_size(FsPath(dir + name), ec);
        found.files.push_back(dir + name);
        found.bytes += ec ? 0 : size;
        if (remove)
            RemoveQuietly(dir + name);
    }
    if (remove && !found.files.empty())
        found.notices.push_back(std::to_string(found.files.size()) +
                                (found.files.size() > 1 ? " fichiers laissés" : " fichier laissé") +
                                " par une opération interrompue sur le jeu " + Quoted(names.Part(1)) +
                                (found.files.size() > 1 ? " ont été supprimés" : " a été supprimé") + " (" +
                                Megabytes(found.bytes) + " libérés).");
    return found;
}

void TellRecovery(const Leftovers& leftovers, EngineHost& host)
{
    for (const auto& notice : leftovers.notices)
        host.Notice(notice);
}

} // namespace Fonctions
