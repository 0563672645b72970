// SPDX-License-Identifier: MIT
#include "base/text.h"

#include "base/hex.h"
#include <fonctions/errors.h>

#include <algorithm>
#include <array>

namespace Fonctions::Text {

namespace {

// Code points of the bytes 80 to 9F; the others match Latin-1.
constexpr std::array<char32_t, 32> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The accented letters of Windows-1252 as a letter and a combining accent.
struct Composition {
    char32_t letter;
    char32_t accent;
    char32_t composed;
};
// ToWindows1252 looks up a letter and the combining accent after it here. A pair that is not
// listed makes that conversion fail.
constexpr Composition kCompositions[] = {
    { 0x0053, 0x030C, 0x0160 }, { 0x005A, 0x030C, 0x017D }, { 0x0073, 0x030C, 0x0161 }, { 0x007A, 0x030C, 0x017E },
    { 0x0059, 0x0308, 0x0178 }, { 0x0041, 0x0300, 0x00C0 }, { 0x0041, 0x0301, 0x00C1 }, { 0x0041, 0x0302, 0x00C2 },
    { 0x0041, 0x0303, 0x00C3 }, { 0x0041, 0x0308, 0x00C4 }, { 0x0041, 0x030A, 0x00C5 }, { 0x0043, 0x0327, 0x00C7 },
    { 0x0045, 0x0300, 0x00C8 }, { 0x0045, 0x0301, 0x00C9 }, { 0x0045, 0x0302, 0x00CA }, { 0x0045, 0x0308, 0x00CB },
    { 0x0049, 0x0300, 0x00CC }, { 0x0049, 0x0301, 0x00CD }, { 0x0049, 0x0302, 0x00CE }, { 0x0049, 0x0308, 0x00CF },
    { 0x004E, 0x0303, 0x00D1 }, { 0x004F, 0x0300, 0x00D2 }, { 0x004F, 0x0301, 0x00D3 }, { 0x004F, 0x0302, 0x00D4 },
    { 0x004F, 0x0303, 0x00D5 }, { 0x004F, 0x0308, 0x00D6 }, { 0x0055, 0x0300, 0x00D9 }, { 0x0055, 0x0301, 0x00DA },
    { 0x0055, 0x0302, 0x00DB }, { 0x0055, 0x0308, 0x00DC }, { 0x0059, 0x0301, 0x00DD }, { 0x0061, 0x0300, 0x00E0 },
    { 0x0061, 0x0301, 0x00E1 }, { 0x0061, 0x0302, 0x00E2 }, { 0x0061, 0x0303, 0x00E3 }, { 0x0061, 0x0308, 0x00E4 },
    { 0x0061, 0x030A, 0x00E5 }, { 0x0063, 0x0327, 0x00E7 }, { 0x0065, 0x0300, 0x00E8 }, { 0x0065, 0x0301, 0x00E9 },
    { 0x0065, 0x0302, 0x00EA }, { 0x0065, 0x0308, 0x00EB }, { 0x0069, 0x0300, 0x00EC }, { 0x0069, 0x0301, 0x00ED },
    { 0x0069, 0x0302, 0x00EE }, { 0x0069, 0x0308, 0x00EF }, { 0x006E, 0x0303, 0x00F1 }, { 0x006F, 0x0300, 0x00F2 },
    { 0x006F, 0x0301, 0x00F3 }, { 0x006F, 0x0302, 0x00F4 }, { 0x006F, 0x0303, 0x00F5 }, { 0x006F, 0x0308, 0x00F6 },
    { 0x0075, 0x0300, 0x00F9 }, { 0x0075, 0x0301, 0x00FA }, { 0x0075, 0x0302, 0x00FB }, { 0x0075, 0x0308, 0x00FC },
    { 0x0079, 0x0301, 0x00FD }, { 0x0079, 0x0308, 0x00FF },
};

// Combining Diacritical Marks: the accents of a decomposed name.
bool IsCombining(char32_t c)
{
    return c >= 0x0300 && c <= 0x036F;
}

// First code point of each range of invisible formatting characters, and
// its last.
constexpr std::pair<char32_t, char32_t> kInvisible[] = {
    { 0x00AD, 0x00AD },   { 0x0600, 0x0605 },   { 0x061C, 0x061C },   { 0x06DD, 0x06DD },   { 0x070F, 0x070F },
    { 0x0890, 0x0891 },   { 0x08E2, 0x08E2 },   { 0x180E, 0x180E },   { 0x200B, 0x200F },   { 0x2028, 0x202E },
    { 0x2060, 0x2064 },   { 0x2066, 0x206F },   { 0xFEFF, 0xFEFF },   { 0xFFF9, 0xFFFB },   { 0x110BD, 0x110BD },
    { 0x110CD, 0x110CD }, { 0x13430, 0x1343F }, { 0x1BCA0, 0x1BCA3 }, { 0x1D173, 0x1D17A }, { 0xE0001, 0xE0001 },
    { 0xE0020, 0xE007F },
};

bool IsControl(char32_t c)
{
    // C0 controls, DEL and the C1 range 80..9F, which Printable escapes as bytes.
    return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

// \xNN for a byte or a control character, \uNNNN (\UNNNNNNNN) for any
// other character, so that U+00AD is not mistaken for the byte AD.
void AppendEscape(std::string& out, char32_t value, bool character)
{
    const std::size_t digits = value <= 0xFF && !character ? 2 : value <= 0xFFFF ? 4 : 8;
    out += digits == 2 ? "\\x" : digits == 4 ? "\\u" : "\\U";
    out += HexDigits(value, digits, HexCase::Upper);
}

// The UTF-8 length that a lead byte announces (1 for any other byte).
std::size_t SequenceLength(unsigned char lead)
{
    // Continuation bytes 80..BF give 1 and bytes F8..FF give 4. DecodeUtf8 refuses both, so
    // Printable escapes that byte alone.
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

constexpr std::string_view kNoBreakSpace = "\u00A0";
constexpr std::string_view kOpenQuote = "\u00AB";  // «
constexpr std::string_view kCloseQuote = "\u00BB"; // »

} // namespace

bool IsInvisibleFormat(char32_t c)
{
    // Linear scan of the ranges, each inclusive at both ends.
    return std::any_of(std::begin(kInvisible), std::end(kInvisible),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

std::size_t TailStart(std::u32string_view text, std::size_t count)
{
    std::size_t at = text.size();
    // Walks back one base character per count and takes its trailing combining accents with it, so
    // a decomposed accented letter counts once. For e, U+0301, x and count 2, the loop stops at 0.
    // A count beyond the text's characters also returns 0.
    while (count > 0 && at > 0) {
        --at;
        while (at > 0 && IsCombining(text[at]))
            --at;
        --count;
    }
    return at;
}

std::optional<std::u32string> DecodeUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t cp = 0;
        // minimum is the lowest code point each length may carry. An overlong form such as C0 80
        // decodes to 0, below 0x80, and is refused.
        char32_t minimum = 0;
        if (lead < 0x80) {
            cp = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, minimum = 0x10000;
        } else {
            // Stray continuation bytes (80..BF) and the leads F8..FF end up here.
            return std::nullopt;
        }
        // The lead and its extra bytes must all remain: with two bytes left, a three-byte lead
        // fails.
        if (text.size() - i <= static_cast<std::size_t>(extra) && extra > 0)
            return std::nullopt;
        for (int k = 1; k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xC0) != 0x80)
                return std::nullopt;
            // For C3 A9, the lead gives 0x03, shifted six and joined to 0x29, which yields U+00E9.
            cp = (cp << 6) | (c & 0x3F);
        }
        // Surrogate code points and anything past U+10FFFF are refused too, so the result holds
        // only scalar values.
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        out.push_back(cp);
        i += 1 + extra;
    }
    return out;
}

std::string EncodeUtf8(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t cp : text) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            // U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::optional<std::string> ToWindows1252(std::u32string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A base letter followed by a combining accent is composed first, as a decomposed name
        // carries it. Only one accent is taken: a second accent is then looked up alone and fails,
        // as does any pair the table lacks.
        if (i + 1 < text.size() && IsCombining(text[i + 1])) {
            const auto* c = std::find_if(std::begin(kCompositions), std::end(kCompositions), [&](const Composition& k) {
                return k.letter == cp && k.accent == text[i + 1];
            });
            if (c == std::end(kCompositions))
                return std::nullopt;
            cp = c->composed;
            ++i;
        }
        // ASCII and A0..FF are the same value in both encodings. Any other code point must be
        // found in kHigh1252, whose index k gives the byte 0x80 + k.
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        bool found = false;
        for (std::size_t k = 0; k < kHigh1252.size(); ++k) {
            if (kHigh1252[k] == cp) {
                out.push_back(static_cast<char>(0x80 + k));
                found = true;
                break;
            }
        }
        if (!found)
            return std::nullopt;
    }
    return out;
}

std::u32string FromWindows1252(std::string_view bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // This never fails: each byte gives one code point, 80..9F through the table and the rest
        // as Latin-1.
        out.push_back(b >= 0x80 && b < 0xA0 ? kHigh1252[b - 0x80] : char32_t{ b });
    }
    return out;
}

} // namespace Fonctions::Text

namespace Fonctions {

using namespace Text;

std::string Printable(const std::string& text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // One character at a time; a byte that starts no valid UTF-8
        // character is shown by its value.
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = SequenceLength(lead);
        // Only the length the lead byte announces is decoded. A sequence that is cut short by the
        // end or invalid escapes just the lead byte and resumes at the next one, so "A" C3 "B"
        // prints as A\xC3B.
        const auto one =
            length <= text.size() - i ? Text::DecodeUtf8(std::string_view(text).substr(i, length)) : std::nullopt;
        if (!one || one->size() != 1) {
            AppendEscape(out, lead, false);
            ++i;
            continue;
        }
        const char32_t c = (*one)[0];
        if (IsControl(c))
            AppendEscape(out, c, false);
        else if (Text::IsInvisibleFormat(c))
            AppendEscape(out, c, true);
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}

std::string Quoted(const std::string& text)
{
    // Typeset's first branch recognises these no-break spaces inside the quotes, so a quoted name
    // passes through Typeset unchanged.
    return std::string(kOpenQuote) + std::string(kNoBreakSpace) + Printable(text) + std::string(kNoBreakSpace) +
        std::string(kCloseQuote);
}

std::string Typeset(const std::string& text)
{
    const std::string quoteStart = std::string(kOpenQuote) + std::string(kNoBreakSpace);
    const std::string quoteEnd = std::string(kNoBreakSpace) + std::string(kCloseQuote);
    const std::string_view signs = ":;%?!";
    std::string out;
    // Each replaced blank grows by one byte, since the no-break space takes two bytes in UTF-8.
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        const std::string_view rest = std::string_view(text).substr(i);
        // Text from « plus a no-break space to the next no-break space plus » is copied as it is.
        // This keeps quoted names intact and makes a second pass change nothing.
        if (rest.starts_with(quoteStart)) {
            // A name as Quoted shows it, or a quote already typeset: as it is.
            const std::size_t end = rest.find(quoteEnd, quoteStart.size());
            // Without a closing pair, only the opening two characters are copied, and the scan
            // typesets the rest as usual.
            const std::size_t length = end == std::string_view::npos ? quoteStart.size() : end + quoteEnd.size();
            out.append(rest.substr(0, length));
            i += length;
        } else if (rest.starts_with(kOpenQuote) && rest.size() > kOpenQuote.size() && rest[kOpenQuote.size()] == ' ') {
            out.append(quoteStart);
            i += kOpenQuote.size() + 1;
        } else if (rest[0] == ' ' && rest.size() > 1 &&
                   (signs.find(rest[1]) != std::string_view::npos || rest.substr(1).starts_with(kCloseQuote))) {
            out.append(kNoBreakSpace);
            ++i;
        } else {
            out += rest[0];
            ++i;
        }
    }
    return out;
}

} // namespace Fonctions
