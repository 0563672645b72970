#include "setnames.h"

#include "fonctions.h"
#include "partset.h"
#include "text.h"

#include <algorithm>

namespace Fonctions {

SetNames::SetNames(const std::string& path)
    : path_(path), directory_(SplitPath(path, false)), name_(SplitPath(path, true))
{
    const auto chars = Text::DecodeUtf8(name_);
    if (!chars) {
        CutForeignName(path);
        return;
    }
    const std::u32string_view all(*chars);
    if (all.size() < PartSet::kSuffixChars) {
        tooShort_ = true;
        return;
    }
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
    const bool asciiTail =
        n >= PartSet::kSuffixChars && name_[n - PartSet::kSuffixChars] == '.' &&
        std::all_of(name_.end() - PartSet::kExtensionSize, name_.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!asciiTail)
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom du fichier " + Quoted(path) +
                              " n'est pas en UTF-8 et ne finit pas par un point et trois caractères ASCII : "
                              "ses derniers caractères ne peuvent être lus. Renommez le fichier.",
                          path);
    base_ = name_.substr(0, n - PartSet::kSuffixChars);
    field_ = name_.substr(n - PartSet::kExtensionSize);
}

std::string SetNames::PartName(int k) const
{
    return base_ + PartSuffix(k);
}

std::string SetNames::OutputName(const std::string& extension) const
{
    return base_ + "_Qorvan." + extension;
}

bool SafeExtension(const std::string& extension)
{
#ifdef _WIN32
    const std::string_view forbidden = "/\\:*?\"<>|";
#else
    const std::string_view forbidden = "/";
#endif
    const auto chars = Text::DecodeUtf8(extension);
    if (!chars)
        return false;
    return std::none_of(chars->begin(), chars->end(), [&](char32_t c) {
        return c < 0x20 || (c >= 0x7F && c < 0xA0) ||
               (c < 0x80 && forbidden.find(static_cast<char>(c)) != std::string_view::npos);
    });
}

} // namespace Fonctions
