// SPDX-License-Identifier: MIT
#include "sets/listplace.h"

#include "platform/namecase.h"

#include <algorithm>
#include <cctype>

namespace Fonctions {

namespace {

using Algorithm = Digest::Algorithm;

struct Kind {
    const char* name; // extension after "<base>.", or the folder list's whole name
    std::optional<Algorithm> algorithm;
};

// Lists of one set, named after it (film.avi.md5) or after its name less
// the extension (film.md5).
const Kind kSetLists[] = {
    { "sfv", Algorithm::Crc32 },     { "md5", Algorithm::Md5 },          { "sha1", Algorithm::Sha1 },
    { "sha256", Algorithm::Sha256 }, { "sha512", Algorithm::Sha512 },    { "md5sum", Algorithm::Md5 },
    { "sha1sum", Algorithm::Sha1 },  { "sha256sum", Algorithm::Sha256 }, { "sha512sum", Algorithm::Sha512 },
    { "b2", Algorithm::Blake2b },
};
// The lists people and tools keep for a whole folder.
const Kind kFolderLists[] = {
    { "MD5SUMS", Algorithm::Md5 },       { "SHA1SUMS", Algorithm::Sha1 },  { "SHA256SUMS", Algorithm::Sha256 },
    { "SHA512SUMS", Algorithm::Sha512 }, { "B2SUMS", Algorithm::Blake2b }, { "CHECKSUMS.md5", Algorithm::Md5 },
    { "CHECKSUMS", std::nullopt },       { "CHECKSUM", std::nullopt },
};

std::string Upper(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

class Places {
public:
    explicit Places(std::string directory)
        : directory_(std::move(directory))
    {
    }

    // name as tools write it, then in the other case: another name's list
    // whichever the place, unless the system takes it for name itself.
    void Add(const std::string& name, const std::string& otherCase, std::optional<Algorithm> algorithm, bool shared)
    {
        AddOne(name, algorithm, shared);
        AddOne(otherCase, algorithm, true);
    }

    std::vector<ListPlace> Take() { return std::move(places_); }

private:
    void AddOne(const std::string& name, std::optional<Algorithm> algorithm, bool shared)
    {
        const std::string key = FileNameKey(name);
        if (std::find(keys_.begin(), keys_.end(), key) != keys_.end())
            return;
        keys_.push_back(key);
        places_.push_back({ directory_ + name, algorithm, shared });
    }

    std::string directory_;
    std::vector<std::string> keys_;
    std::vector<ListPlace> places_;
};

} // namespace

std::vector<ListPlace> ListPlace::Beside(const std::string& directory, const std::string& base)
{
    Places places(directory);
    for (const Kind& kind : kSetLists)
        places.Add(base + "." + kind.name, base + "." + Upper(kind.name), kind.algorithm, false);
    for (const Kind& kind : kFolderLists)
        places.Add(kind.name, Lower(kind.name), kind.algorithm, true);
    // film.sfv, film.md5 ... for film.avi.001 ..., as some tools name them.
    const std::size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot != 0)
        for (const Kind& kind : kSetLists)
            places.Add(base.substr(0, dot) + "." + kind.name, base.substr(0, dot) + "." + Upper(kind.name),
                       kind.algorithm, true);
    return places.Take();
}

namespace {

// The first line that is neither blank nor a comment, less its CR.
std::string_view FirstLine(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && line[first] != '#' && line[first] != ';')
            return line;
    }
    return {};
}

// The tag of a tagged line ("SHA384 (name) = hex"), blanks after it left
// out; empty when the line is not tagged.
std::string_view TagOf(std::string_view line)
{
    const std::size_t open = line.find(" (");
    if (open == std::string_view::npos || line.rfind(") = ") == std::string_view::npos)
        return {};
    std::string_view tag = line.substr(0, open);
    while (!tag.empty() && tag.back() == ' ')
        tag.remove_suffix(1);
    return tag;
}

} // namespace

std::string UnknownTag(std::string_view text)
{
    const std::string_view tag = TagOf(FirstLine(text));
    const bool word = !tag.empty() && tag.size() <= 24 && std::all_of(tag.begin(), tag.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '-' || c == '_';
    });
    // A digest is no tag ("hex  (name) = x" is a plain line).
    const bool hex = std::all_of(tag.begin(), tag.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
    return word && !hex && !Digest::FromTag(tag) ? std::string(tag) : std::string();
}

std::optional<Digest::Algorithm> KindOfLines(std::string_view text)
{
    const std::string_view line = FirstLine(text);
    if (!line.empty()) {
        const std::size_t from = line.front() == '\\' ? 1 : 0;
        const std::string_view token = line.substr(from, line.find(' ') - from);
        if (std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isxdigit(c) != 0; })) {
            if (token.size() == 32)
                return Algorithm::Md5;
            if (token.size() == 40)
                return Algorithm::Sha1;
            return std::nullopt;
        }
        return Digest::FromTag(TagOf(line));
    }
    return std::nullopt;
}

} // namespace Fonctions
