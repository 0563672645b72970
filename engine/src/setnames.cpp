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
    if (!chars)
        throw EngineError(ErrorKind::InvalidArgument,
                          "Le nom du fichier " + Quoted(path) + " n'est pas un texte UTF-8 valide.", path);
    const std::u32string_view all(*chars);
    if (all.size() < PartSet::kSuffixChars) {
        tooShort_ = true;
        return;
    }
    base_ = Text::EncodeUtf8(all.substr(0, all.size() - PartSet::kSuffixChars));
    field_ = Text::EncodeUtf8(all.substr(all.size() - PartSet::kExtensionSize));
}

std::string SetNames::PartName(int k) const
{
    return base_ + PartSuffix(k);
}

std::string SetNames::OutputName(const std::string& extension) const
{
    return base_ + "_Qorvan." + extension;
}

std::string Printable(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    const auto escape = [](std::string& out, unsigned value) {
        out += "\\x";
        out += hex[(value >> 4) & 0xF];
        out += hex[value & 0xF];
    };
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // One character at a time; a byte that starts no valid UTF-8
        // character is shown by its value.
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead >= 0xF0)
            length = 4;
        else if (lead >= 0xE0)
            length = 3;
        else if (lead >= 0xC0)
            length = 2;
        const auto one = length <= text.size() - i ? Text::DecodeUtf8(std::string_view(text).substr(i, length))
                                                   : std::nullopt;
        if (!one || one->size() != 1) {
            escape(out, lead);
            ++i;
            continue;
        }
        const char32_t c = (*one)[0];
        if (c < 0x20 || (c >= 0x7F && c < 0xA0))
            escape(out, static_cast<unsigned>(c));
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}

std::string Quoted(const std::string& text)
{
    return "« " + Printable(text) + " »";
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
