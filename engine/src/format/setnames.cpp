// SPDX-License-Identifier: MIT
#include "format/setnames.h"

#include "platform/file.h"
#include "platform/pathsyntax.h"
#include <fonctions/errors.h>
#include <fonctions/partset.h>
#include "base/text.h"

#include <algorithm>

namespace Fonctions {

namespace {

// pos is where the last separator sits. With nameOnly, the text after it is returned, otherwise
// the folder up to and including it: "a/b.txt" cut at 1 gives "b.txt" or "a/". With npos the whole
// path is the name and the folder is empty.
std::string Cut(const std::string& path, bool nameOnly, std::string::size_type pos)
{
    if (nameOnly)
        return pos == std::string::npos ? path : path.substr(pos + 1);
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

// "un point" or "une espace": what ends a name the system would change.
std::string Ending(const std::string& name)
{
    // Only the last character is looked at: a dot gives "un point", and anything else gives "une
    // espace".
    return name.back() == '.' ? "un point" : "une espace";
}

} // namespace

std::string SplitPath(const std::string& path, bool nameOnly)
{
    // EndOfFolder finds where the folder ends, and Cut keeps one side of that position.
    return Cut(path, nameOnly, EndOfFolder(path));
}

std::string SplitPath(const std::string& path, bool nameOnly, char separator)
{
    // Only the last occurrence of separator counts: "a/b/c" with '/' gives the folder "a/b/" and
    // the name "c".
    return Cut(path, nameOnly, path.rfind(separator));
}

std::string PartSuffix(int n)
{
    // Part numbers start at 1, so zero or a negative number is refused, naming it.
    if (n < 1)
        throw EngineError(ErrorKind::InvalidArgument, "Numéro de partie non valide : " + std::to_string(n) + ".");
    std::string digits = std::to_string(n);
    // Padded to at least three digits: 7 gives ".007", and 1234 stays ".1234".
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return "." + digits;
}

SetNames::SetNames(const std::string& path)
    : path_(path),
      directory_(SplitPath(path, false)),
      name_(SplitPath(path, true))
{
    // The name is decoded to code points so that the suffix is counted in characters rather than
    // bytes; a name that does not decode goes to CutForeignName, which either fills base_ and
    // field_ or throws.
    const auto chars = Text::DecodeUtf8(name_);
    if (!chars) {
        CutForeignName(path);
        return;
    }
    const std::u32string_view all(*chars);
    // Too short: tooShort_ is set and base_ and field_ stay empty, so callers must test tooShort()
    // before using them.
    if (all.size() < PartSet::kSuffixChars) {
        tooShort_ = true;
        return;
    }
    // TailStart gives where the last n characters begin. For "film.001", base_ is "film" and
    // field_ is "001".
    base_ = Text::EncodeUtf8(all.substr(0, Text::TailStart(all, PartSet::kSuffixChars)));
    field_ = Text::EncodeUtf8(all.substr(Text::TailStart(all, PartSet::kExtensionSize)));
}

// A name that is not UTF-8 (one from an older system, in Latin-1 say) is
// taken when it ends in a dot and three ASCII characters: those are four
// characters in every encoding a file name may be in (a dot is never part
// of a multi-byte character), and the base before them is kept byte for
// byte. Any other such name cannot be cut by characters: refused, saying
// why.
void SetNames::CutForeignName(const std::string& path)
{
    const std::size_t n = name_.size();
    const bool asciiTail = n >= PartSet::kSuffixChars && name_[n - PartSet::kSuffixChars] == '.' &&
        std::all_of(name_.end() - PartSet::kExtensionSize, name_.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!asciiTail)
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom du fichier " + Quoted(path) +
                              " n'est pas en UTF-8 et ne finit pas par un point et trois caractères ASCII : "
                              "ses derniers caractères ne peuvent être lus. Renommez le fichier.",
                          path);
    // The base keeps the bytes before the dot as they are; the field is the three ASCII bytes
    // after it.
    base_ = name_.substr(0, n - PartSet::kSuffixChars);
    field_ = name_.substr(n - PartSet::kExtensionSize);
}

std::string SetNames::PartName(int k) const
{
    // PartName(2) with base "film" gives "film.002".
    return base_ + PartSuffix(k);
}

std::string SetNames::PlainOutputName() const
{
    const std::size_t dot = base_.rfind('.');
    // A base whose only dot leads, such as ".bashrc", is treated as having no extension:
    // ".bashrc_Qorvan".
    if (dot == std::string::npos || dot == 0)
        return base_ + "_Qorvan";
    return base_.substr(0, dot) + "_Qorvan" + base_.substr(dot);
}

std::string SetNames::OutputName(const std::string& extension) const
{
    return base_ + "_Qorvan." + extension;
}

void RequireKeptName(const std::string& path)
{
    const std::string name = SplitPath(path, true);
    if (!NameKept(name))
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom " + Quoted(name) + " finit par " + Ending(name) +
                              " : Windows enlève le point ou l'espace qui finit un nom de fichier, et ce nom "
                              "désignerait un autre fichier. Renommez le fichier.",
                          path);
}

void RequireKeptOutputName(const std::string& outputName, const std::string& path)
{
    if (!NameKept(outputName))
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le fichier rassemblé " + Quoted(outputName) + " finirait par " + Ending(outputName) +
                              " : Windows enlève le point ou l'espace qui finit un nom de fichier, et ce fichier "
                              "ne pourrait être écrit sous ce nom. Rassemblez le jeu " +
                              Quoted(path) + " sur un autre système.",
                          path);
}

SetNames FirstPartNames(const std::string& firstPartPath)
{
    // The kept-name check comes before the cut, so a name Windows would alter is refused first;
    // the SetNames constructor may itself throw for a name that is not UTF-8.
    RequireKeptName(firstPartPath);
    SetNames names(firstPartPath);
    if (names.tooShort())
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom " + Quoted(names.name()) +
                              " est trop court pour celui d'une première partie (*.001).",
                          firstPartPath);
    return names;
}

std::optional<SetNames::HeaderExtension> SetNames::ThroughHeader() const
{
    if (tooShort_)
        return std::nullopt;
    // Either the UTF-8 decode or the Windows-1252 conversion can fail, and both give nullopt.
    const auto chars = Text::DecodeUtf8(field_);
    const auto field = chars ? Text::ToWindows1252(*chars) : std::nullopt;
    if (!field)
        return std::nullopt;
    // The field is written into a header for part 1 and read back, so the extension is exactly
    // what a join would get from those bytes.
    return HeaderExtension{ *field, PartSet::DecodeHeader(PartSet::EncodeHeader(*field, 1)).extension };
}

bool SetNames::IsMember(const std::string& fileName) const
{
    // A plain set's rebuilt file, whichever of its two names it took.
    if (!base_.empty() && (fileName == base_ || fileName == PlainOutputName()))
        return true;
    // Every member other than the rebuilt file must be longer than the base and start with it;
    // rest is what follows.
    if (fileName.size() <= base_.size() || fileName.compare(0, base_.size(), base_) != 0)
        return false;
    const std::string_view rest = std::string_view(fileName).substr(base_.size());
    if (fileName == SideName() || rest.starts_with("_Qorvan."))
        return true;
    if (IsListSuffix(rest))
        return true;
    // A dot and three or four digits: ".001" to ".9999", with ".000" matching too.
    return (rest.size() == 4 || rest.size() == 5) && rest[0] == '.' &&
        std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool SetNames::IsListSuffix(std::string_view rest)
{
    // Matched exactly and case-sensitively: ".MD5" does not count.
    for (const std::string_view list :
         { ".md5", ".sha1", ".sha256", ".sha512", ".md5sum", ".sha1sum", ".sha256sum", ".sha512sum", ".b2", ".crc" })
        if (rest == list)
            return true;
    return false;
}

bool SafeExtension(const std::string& extension)
{
    const std::string_view forbidden = ForbiddenNameCharacters();
    const auto chars = Text::DecodeUtf8(extension);
    // Bytes that are not UTF-8 are never safe.
    if (!chars)
        return false;
    return std::none_of(chars->begin(), chars->end(), [&](char32_t c) {
        // Refused are C0 controls, DEL and C1 controls (0x7F to 0x9F), and ASCII characters listed
        // by ForbiddenNameCharacters; other non-ASCII characters pass.
        return c < 0x20 || (c >= 0x7F && c < 0xA0) ||
            (c < 0x80 && forbidden.find(static_cast<char>(c)) != std::string_view::npos);
    });
}

} // namespace Fonctions
