// SPDX-License-Identifier: MIT
#include "sidefiles/sfv.h"

#include "base/hex.h"
#include "platform/file.h"
#include "platform/fileerror.h"
#include <fonctions/errors.h>
#include "platform/namecase.h"
#include "sidefiles/checksumlist.h"
#include "sidefiles/sidelines.h"

#include <charconv>
#include <filesystem>

namespace Fonctions::Sfv {

namespace {

using SideLines::TakeLine;
using SideLines::Unusable;

// Only space and tab count as blanks, so any other whitespace stays in the name or CRC field.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The UTF-8 byte-order mark. Parse skips it at the start of a text, and NeedsHere protects a name
// that begins with it.
constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Parse strips one leading "./" from each name, so a name written "./;x" reads back as ";x".
constexpr std::string_view kHere = "./";

// What verifiers skip or take for a mark at the start of a line.
bool NeedsHere(std::string_view name)
{
    // A name starting with the BOM, a blank, a tab, ';', '#', '*' or '\' gets the prefix, so " x"
    // is written "./ x". An empty name never gets it.
    return name.starts_with(kBom) ||
        (!name.empty() && std::string_view(" \t;#*\\").find(name[0]) != std::string_view::npos);
}

bool HasLineBreak(std::string_view name)
{
    // CR counts as well as LF: Parse refuses a CR inside a line, and NextLine would drop one at a
    // line's end.
    return name.find_first_of("\r\n") != std::string_view::npos;
}

// A line break is written as md5sum writes it: the line starts with "\",
// which no other line of ours does.
std::string LineName(const std::string& name)
{
    // The escape comes before the prefix. A name with a line break that also starts with ';' gets
    // only the "\" form, which already keeps the line from reading as a comment.
    if (HasLineBreak(name))
        return "\\" + ChecksumList::Escape(name);
    return NeedsHere(name) ? std::string(kHere) + name : name;
}

// The name a line gives: escaped only when it unescapes to a name that no
// line could hold as it is; a name of another tool's that starts with "\"
// stays as written.
std::string ListedName(std::string_view name)
{
    // The name is replaced only when the unescape succeeds and yields a line break. A "\" name
    // that fails to unescape, or unescapes to a name without a break, keeps its backslash and
    // matches parts as written.
    if (name.starts_with('\\'))
        if (const auto unescaped = ChecksumList::Unescape(name.substr(1)); unescaped && HasLineBreak(*unescaped))
            return *unescaped;
    return std::string(name);
}

} // namespace

bool Listable(std::string_view name)
{
    // Empty names and names with a NUL are refused. A line break is accepted, since LineName
    // escapes it.
    return !name.empty() && name.find('\0') == std::string_view::npos;
}

bool ReadableEverywhere(std::string_view name)
{
    // False for any backslash, even one that LineName leaves as written, and for any CR or LF,
    // which only the escaped form carries.
    return name.find('\\') == std::string_view::npos && !HasLineBreak(name);
}

std::string ThisToolOnlyNotice(const std::string& sidePath, std::string_view partName)
{
    // The line-break case is tested first, so a name with both a break and a backslash gets the
    // notice that names no other reader.
    if (HasLineBreak(partName))
        return "Le fichier de contrôle " + Quoted(sidePath) +
            " ne peut être lu que par dererezi : le nom des parties contient un saut de ligne, que les outils SFV ne "
            "savent pas lire.";
    return "Le fichier de contrôle " + Quoted(sidePath) +
        " ne peut être lu que par dererezi et cksfv : le nom des parties contient « \\ », que d'autres "
        "outils SFV (rhash) lisent comme un séparateur de dossiers.";
}

std::optional<std::uint32_t> Find(const std::map<std::string, std::uint32_t>& listed, const std::string& partName)
{
    // An exact key wins outright, even when other lines give the same file name behind a folder.
    if (const auto exact = listed.find(partName); exact != listed.end())
        return exact->second;
    const std::string key = FileNameKey(partName);
    std::optional<std::uint32_t> found;
    int matches = 0;
    for (const auto& [name, crc] : listed) {
        // Each listed name is cut after its last '/' or '\'. With "a/film.001" and "b/film.001"
        // listed, "film.001" matches twice.
        const std::size_t cut = name.find_last_of("/\\");
        if (FileNameKey(cut == std::string::npos ? name : name.substr(cut + 1)) == key) {
            found = crc;
            ++matches;
        }
    }
    // Zero matches and several matches both give nullopt, so an ambiguous list counts as not
    // listing the part.
    return matches == 1 ? found : std::nullopt;
}

std::string NotListed(int number, const std::string& partPath, const std::string& sidePath)
{
    return "La partie " + std::to_string(number) + " " + Quoted(partPath) +
        " n'est pas listée dans le fichier de contrôle " + Quoted(SplitPath(sidePath, true)) +
        " : ce fichier n'est pas celui du jeu. Supprimez-le pour joindre sans vérifier le contenu des parties.";
}

std::string Hex(std::uint32_t crc)
{
    // Eight upper-case digits, the exact width Parse accepts.
    return HexDigits(crc, 8, HexCase::Upper);
}

std::string Format(const SourceInfo& source, const std::vector<Entry>& entries)
{
    // Source looks for this first line to tell a plain set. It holds "check --plain " only when
    // source.plain is set.
    std::string text = std::string("; Qorvan Dererezi : CRC-32 de chaque partie, à vérifier avec « dererezi check ") +
        (source.plain ? "--plain " : "") + "PREMIERE_PARTIE » ou tout outil SFV\r\n";
    // A comment holds one line, whatever the name holds.
    std::string name = source.name;
    for (char& c : name)
        if (c == '\r' || c == '\n')
            c = '?';
    // Source cuts this line from its end, so the ", N octets, CRC32 X" layout written here must
    // match the one parsed there.
    text += "; Source : " + name + ", " + std::to_string(source.size) + " octets, CRC32 " + Hex(source.crc) + "\r\n";
    for (const auto& e : entries)
        text += LineName(e.name) + " " + Hex(e.crc) + "\r\n";
    return text;
}

std::optional<SourceInfo> Source(std::string_view text)
{
    constexpr std::string_view kPrefix = "; Source : ";
    constexpr std::string_view kOurs = "; Qorvan Dererezi : ";
    bool plain = false;
    while (!text.empty()) {
        std::string_view line = SideLines::NextLine(text);
        if (line.starts_with(kOurs))
            plain = line.find("check --plain ") != std::string_view::npos;
        if (!line.starts_with(kPrefix))
            continue;
        line.remove_prefix(kPrefix.size());
        // The name may hold ", " itself: the size and the CRC are cut from
        // the end.
        const std::size_t crc = line.rfind(", CRC32 ");
        // For "a, b.avi, 3000 octets, CRC32 1A2B3C4D", the search for ", " starts just before ",
        // CRC32 " and finds the comma after "b.avi". A size of 0 would leave an empty name, so
        // that line is passed over.
        const std::size_t size = crc == std::string_view::npos ? crc : line.rfind(", ", crc - 1);
        if (size == std::string_view::npos || size == 0)
            continue;
        SourceInfo source{ std::string(line.substr(0, size)), 0, 0, plain };
        // The text between the two separators must be a decimal count followed by exactly "
        // octets".
        const std::string_view bytes = line.substr(size + 2, crc - size - 2);
        const auto [end, ec] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), source.size);
        if (ec != std::errc() ||
            std::string_view(end, static_cast<std::size_t>(bytes.data() + bytes.size() - end)) != " octets")
            continue;
        const std::string_view hex = line.substr(crc + 8);
        const auto [hexEnd, hexEc] = std::from_chars(hex.data(), hex.data() + hex.size(), source.crc, 16);
        // The CRC must run to the line's end in base 16. A malformed Source line is skipped in
        // favour of a later one.
        if (hexEc != std::errc() || hexEnd != hex.data() + hex.size())
            continue;
        return source;
    }
    return std::nullopt;
}

std::optional<std::string> SourceName(std::string_view text)
{
    if (auto source = Source(text))
        return std::move(source->name);
    return std::nullopt;
}

std::map<std::string, std::uint32_t> Parse(std::string_view text, const std::string& sidePath)
{
    std::map<std::string, std::uint32_t> crcs;
    std::map<std::string, std::size_t> lineOf;
    std::size_t number = 0;
    if (text.starts_with(kBom)) // as some editors save it
        text.remove_prefix(kBom.size());
    while (!text.empty()) {
        // TakeLine counts the line and refuses one over kMaxLine, so number is the 1-based line
        // that Unusable reports.
        std::string_view line = TakeLine(text, number, sidePath);
        while (!line.empty() && IsBlank(line.back()))
            line.remove_suffix(1);
        std::size_t first = 0;
        while (first < line.size() && IsBlank(line[first]))
            ++first;
        // Only a line that is all blanks, or whose first non-blank is ';', is skipped. A line
        // starting with '#' must parse as an entry.
        if (first == line.size() || line[first] == ';')
            continue;
        // This test comes after the comment test, so control characters are allowed in comments. A
        // CR here sits inside the line, since NextLine already dropped the one before LF.
        if (line.find('\0') != std::string_view::npos || line.find('\r') != std::string_view::npos)
            Unusable(sidePath, number, "caractère de contrôle");

        // The CRC is the last run without blanks and the name is everything before it, so names
        // may hold blanks. "my film.001 0F3C2A11" gives the name "my film.001".
        std::size_t blank = line.size();
        while (blank > 0 && !IsBlank(line[blank - 1]))
            --blank;
        const std::string_view hex = line.substr(blank);
        std::string_view name = line.substr(0, blank);
        while (!name.empty() && IsBlank(name.back()))
            name.remove_suffix(1);
        // Leading blanks stay in the name, because first served only the comment test. Only one
        // "./" is stripped, undoing LineName.
        if (name.starts_with(kHere))
            name.remove_prefix(kHere.size());
        // A line without any blank leaves blank at 0, so the whole line is taken as the CRC and
        // the name is empty.
        if (name.empty())
            Unusable(sidePath, number, "nom de fichier ou CRC manquant");
        if (hex.size() != 8)
            Unusable(sidePath, number, "CRC de 8 chiffres hexadécimaux attendu");
        std::uint32_t crc = 0;
        for (char c : hex) {
            const int d = HexValue(c);
            if (d < 0)
                Unusable(sidePath, number, "CRC de 8 chiffres hexadécimaux attendu");
            // Digits are shifted in from the left, most significant first: "0000001F" gives 31.
            crc = crc << 4 | static_cast<std::uint32_t>(d);
        }
        // Duplicates are judged on the unescaped key, so a name and its escaped spelling collide.
        // lineOf keeps the first line for the message.
        const std::string key = ListedName(name);
        if (const auto seen = lineOf.find(key); seen != lineOf.end())
            Unusable(sidePath, number, "nom déjà donné ligne " + std::to_string(seen->second));
        lineOf.emplace(key, number);
        crcs.emplace(key, crc);
    }
    return crcs;
}

std::optional<std::string> ReadText(const std::string& sidePath)
{
    std::error_code ec;
    const auto status = std::filesystem::status(FsPath(sidePath), ec);
    // status follows links. A missing file gives nullopt, and any other status error is thrown.
    if (!std::filesystem::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory)
            throw FileError(ec, FileAction::Inspect, sidePath);
        return std::nullopt;
    }
    File file = File::OpenRead(sidePath);
    const std::uint64_t size = file.Size();
    if (size > kMaxFileSize)
        throw EngineError(ErrorKind::DamagedSet,
                          "Le fichier de contrôle " + Quoted(sidePath) + " est trop volumineux (" +
                              std::to_string(size) + " octets) pour en être un.",
                          sidePath);
    std::string text(static_cast<std::size_t>(size), '\0');
    // The text is cut to what ReadAt returned, so a file that shrank after Size reads short rather
    // than padded with NULs.
    text.resize(file.ReadAt(0, text.data(), text.size()));
    file.Close();
    return text;
}

std::optional<std::map<std::string, std::uint32_t>> Load(const std::string& sidePath)
{
    const auto text = ReadText(sidePath);
    if (!text)
        return std::nullopt;
    // Parse throws on a damaged list, so only a missing file gives nullopt.
    return Parse(*text, sidePath);
}

} // namespace Fonctions::Sfv
