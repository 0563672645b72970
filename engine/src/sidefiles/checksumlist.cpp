// SPDX-License-Identifier: MIT
#include "sidefiles/checksumlist.h"

#include <fonctions/errors.h>
#include "sidefiles/sidelines.h"
#include "base/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>

namespace Fonctions::ChecksumList {

namespace {

using SideLines::Unusable;

// Splits text into lines without their CR LF, numbered from 1.
template <typename Visit> void ForEachLine(std::string_view text, const std::string& sidePath, Visit visit)
{
    // TakeLine is handed the running line number, so the messages below name lines as they are
    // numbered in the file, skipped lines included.
    std::size_t number = 0;
    while (!text.empty()) {
        const std::string_view line = SideLines::TakeLine(text, number, sidePath);
        // Only a NUL is refused here, for the whole list, naming its line.
        if (line.find('\0') != std::string_view::npos)
            Unusable(sidePath, number, "caractère de contrôle");
        // Lines of blanks and tabs only, and lines whose first non-blank is '#' or ';' (for
        // example "  # note"), never reach visit.
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#' || line[first] == ';')
            continue;
        visit(line, number);
    }
}

// The name less any directory, as the set's parts are looked up by name.
// (A "\\" is a folder only to some: the set's reader decides.)
std::string BareName(std::string_view name)
{
    // Only '/' counts as a separator: "/tmp/envoi/film.avi.001" gives "film.avi.001", while
    // "a\\b.001" stays whole.
    const std::size_t slash = name.rfind('/');
    return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

// Views into the line being parsed, so they are valid only during that visit; tag stays empty for
// the plain form.
struct Line {
    std::string_view hex;
    std::string_view name;
    std::string_view tag;
};

// "SHA256 (name) = hex"; the tag names the digest, whatever the file's
// name says.
std::optional<Line> TaggedForm(std::string_view line)
{
    // The name runs from the first " (" to the last ") = ", so "SHA256 (a (1).bin) = ab" gives tag
    // "SHA256", name "a (1).bin" and hex "ab". The test close < open + 2 refuses a ") = " that
    // starts before the name could.
    const std::size_t open = line.find(" (");
    const std::size_t close = line.rfind(") = ");
    if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
        return std::nullopt;
    // rhash pads short tags with blanks ("MD5   (name) = …").
    std::string_view tag = line.substr(0, open);
    while (!tag.empty() && tag.back() == ' ')
        tag.remove_suffix(1);
    return Line{ line.substr(close + 4), line.substr(open + 2, close - open - 2), tag };
}

// The digest a tagged line names: the list's, from its first line on.
void TakeTag(std::string_view tag, Digest::Algorithm& algorithm, bool first, const std::string& sidePath,
             std::size_t number)
{
    // An unknown tag refuses the list, even when the digest the file's name suggests is known.
    const auto named = Digest::FromTag(tag);
    if (!named)
        Unusable(sidePath, number, "empreinte « " + std::string(tag) + " », que ce programme ne calcule pas");
    // first is true only while no sum has been kept, so the first tagged line may replace the
    // algorithm taken from the file's name. After that, a tag naming another digest refuses the
    // list.
    if (*named != algorithm && !first)
        Unusable(sidePath, number, "empreintes de deux sortes");
    algorithm = *named;
}

std::optional<Line> PlainForm(std::string_view line)
{
    // Hex runs up to the first blank, followed by a mode character (' ' or '*') and then the name.
    // "ab12  f" and "ab12 *f" both give hex "ab12" and name "f"; "ab12 f" is not this form.
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos || blank + 1 >= line.size())
        return std::nullopt;
    const char mode = line[blank + 1];
    if (mode != ' ' && mode != '*')
        return std::nullopt;
    return Line{ line.substr(0, blank), line.substr(blank + 2), {} };
}

} // namespace

namespace {

[[noreturn]] void BadUtf16(const std::string& sidePath)
{
    throw EngineError(ErrorKind::DamagedSet,
                      "Le fichier de contrôle " + Quoted(sidePath) +
                          " est en UTF-16 mal formé : enregistrez-le en UTF-8 (ou en UTF-16 valide).",
                      sidePath);
}

std::string FromUtf16(std::string_view bytes, bool little, const std::string& sidePath)
{
    // UTF-16 is made of 2-byte units, so an odd count cannot decode.
    if (bytes.size() % 2 != 0)
        BadUtf16(sidePath);
    const auto unit = [&](std::size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        // In little-endian order the first byte is the low one.
        return static_cast<char32_t>(little ? a | b << 8 : a << 8 | b);
    };
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        // A low surrogate that does not follow a high one.
        if (c >= 0xDC00 && c < 0xE000)
            BadUtf16(sidePath);
        // A high surrogate must be followed by a low one. D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00) {
            i += 2;
            if (i >= bytes.size() || unit(i) < 0xDC00 || unit(i) >= 0xE000)
                BadUtf16(sidePath);
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(i) - 0xDC00);
        }
        text += c;
    }
    return Text::EncodeUtf8(text);
}

} // namespace

std::string ListText(std::string_view raw, const std::string& sidePath)
{
    // The UTF-8 mark is dropped; what follows is returned without any check.
    if (raw.starts_with("\xEF\xBB\xBF"))
        return std::string(raw.substr(3));
    // FF FE marks little-endian order, FE FF big-endian; the first byte chooses.
    if (raw.starts_with("\xFF\xFE") || raw.starts_with("\xFE\xFF"))
        return FromUtf16(raw.substr(2), raw[0] == '\xFF', sidePath);
    // No mark: ASCII text with a NUL after (or before) every character.
    if (raw.size() >= 2 && (raw[0] == '\0') != (raw[1] == '\0'))
        return FromUtf16(raw, raw[1] == '\0', sidePath);
    // Not UTF-8: the code page Windows tools write their lists in.
    if (!Text::DecodeUtf8(raw))
        return Text::EncodeUtf8(Text::FromWindows1252(raw));
    // Reached only by text with no mark and no NUL pattern that decodes as UTF-8.
    return std::string(raw);
}

std::string Composed(const std::string& name)
{
    // A name that is not UTF-8 is returned unchanged.
    const auto chars = Text::DecodeUtf8(name);
    if (!chars)
        return name;
    // Encoding to Windows-1252 and decoding back yields the composed letters; if any character has
    // no Windows-1252 form, the name is kept as it is.
    const auto bytes = Text::ToWindows1252(*chars);
    return bytes ? Text::EncodeUtf8(Text::FromWindows1252(*bytes)) : name;
}

Sums Parse(std::string_view text, Digest::Algorithm& algorithm, const std::string& sidePath)
{
    Sums sums;
    // The first line of each bare name, so a repeated name can be reported against it.
    std::map<std::string, std::size_t> lineOf;
    ForEachLine(text, sidePath, [&](std::string_view line, std::size_t number) {
        // The backslash only marks the name as escaped; removing it lets the hex start the line in
        // both forms.
        const bool escaped = line.front() == '\\';
        if (escaped)
            line.remove_prefix(1);
        // The plain form is tried first, against the current digest's length. Any other outcome
        // falls back to the tagged form: "MD5   (x) = …" reads as plain with hex "MD5", whose 3
        // characters fail that check.
        auto parsed = PlainForm(line);
        if (!parsed || parsed->hex.size() != Digest::Size(algorithm) * 2) {
            parsed = TaggedForm(line);
            if (parsed)
                TakeTag(parsed->tag, algorithm, sums.empty(), sidePath, number);
        }
        // Computed after TakeTag, which may have changed the algorithm.
        const std::size_t hexSize = Digest::Size(algorithm) * 2;
        if (!parsed || parsed->name.empty())
            Unusable(sidePath, number, std::string("empreinte ") + Digest::Name(algorithm) + " et nom attendus");
        if (parsed->hex.size() != hexSize)
            Unusable(sidePath, number,
                     std::string("empreinte ") + Digest::Name(algorithm) + " de " + std::to_string(hexSize) +
                         " chiffres hexadécimaux attendue");
        // Since the length was already checked, an empty result here means a character that is not
        // hex.
        auto digest = Digest::FromHex(parsed->hex);
        if (digest.empty())
            Unusable(sidePath, number, "chiffre hexadécimal attendu");
        const auto name = escaped ? Unescape(parsed->name) : std::optional<std::string>(parsed->name);
        if (!name)
            Unusable(sidePath, number, "nom mal échappé");
        // Names are compared by bare name, so "a/f" and "b/f" count as the same name listed twice.
        const std::string key = BareName(*name);
        if (const auto seen = lineOf.find(key); seen != lineOf.end())
            Unusable(sidePath, number, "nom déjà donné ligne " + std::to_string(seen->second));
        lineOf.emplace(key, number);
        sums.emplace(key, std::move(digest));
    });
    return sums;
}

std::vector<std::string> TaggedNames(std::string_view text, const std::string& sidePath)
{
    std::vector<std::string> names;
    // Nothing is refused here apart from a NUL, which ForEachLine refuses. Lines that are not
    // tagged, or whose name is empty or badly escaped, are skipped.
    ForEachLine(text, sidePath, [&](std::string_view line, std::size_t) {
        const bool escaped = line.front() == '\\';
        if (escaped)
            line.remove_prefix(1);
        const auto parsed = TaggedForm(line);
        if (!parsed || parsed->name.empty())
            return;
        if (const auto name = escaped ? Unescape(parsed->name) : std::optional<std::string>(parsed->name))
            names.push_back(BareName(*name));
    });
    return names;
}

WholeFile ParseCrcFile(std::string_view text, const std::string& sidePath)
{
    WholeFile whole;
    bool haveName = false;
    bool haveCrc = false;
    ForEachLine(text, sidePath, [&](std::string_view line, std::size_t number) {
        // The key ends at the first '='; the value keeps any later '='.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            Unusable(sidePath, number, "« clé=valeur » attendu");
        std::string key(line.substr(0, equals));
        // Keys are compared in lowercase with trailing blanks trimmed, so "CRC32 =" matches
        // "crc32".
        std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t'))
            key.pop_back();
        std::string_view value = line.substr(equals + 1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        const auto twice = [&](bool seen) {
            if (seen)
                Unusable(sidePath, number, "clé « " + key + " » donnée deux fois");
        };
        // Keys other than these three fall through without effect.
        if (key == "filename") {
            twice(haveName);
            haveName = true;
            // The name may come out empty here; that case is refused after all lines are read.
            whole.name = BareName(value);
        } else if (key == "size") {
            twice(whole.size.has_value());
            std::uint64_t size = 0;
            // from_chars refuses a sign, and the end check refuses trailing text: "12" reads,
            // "12kb" and "" are refused.
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
            if (value.empty() || ec != std::errc() || end != value.data() + value.size())
                Unusable(sidePath, number, "taille en octets attendue");
            whole.size = size;
        } else if (key == "crc32") {
            twice(haveCrc);
            haveCrc = true;
            // Exactly 4 bytes (8 hex digits), assembled with the first byte highest: "0A0B0C0D"
            // gives 0x0A0B0C0D.
            const auto bytes = Digest::FromHex(value);
            if (bytes.size() != 4)
                Unusable(sidePath, number, "CRC de 8 chiffres hexadécimaux attendu");
            whole.crc = std::uint32_t{ bytes[0] } << 24 | std::uint32_t{ bytes[1] } << 16 |
                std::uint32_t{ bytes[2] } << 8 | bytes[3];
        }
    });
    // size may be missing; name and crc are required.
    if (!haveName || whole.name.empty() || !haveCrc)
        throw EngineError(ErrorKind::DamagedSet,
                          "Le fichier de contrôle " + Quoted(sidePath) +
                              " est illisible (lignes « filename= » et « crc32= » attendues) : supprimez-le ou "
                              "remplacez-le par celui du jeu.",
                          sidePath);
    return whole;
}

// Turns "a\\nb" into a, a line break, b. Any other escaped character, or a lone backslash at the
// end, gives nullopt.
std::optional<std::string> Unescape(std::string_view name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != '\\') {
            out += name[i];
            continue;
        }
        if (++i == name.size())
            return std::nullopt;
        if (name[i] == '\\')
            out += '\\';
        else if (name[i] == 'n')
            out += '\n';
        else if (name[i] == 'r')
            out += '\r';
        else
            return std::nullopt;
    }
    return out;
}

// The inverse of Unescape: Unescape(Escape(n)) gives back n for any n.
std::string Escape(std::string_view name)
{
    std::string out;
    for (const char c : name) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

} // namespace Fonctions::ChecksumList
