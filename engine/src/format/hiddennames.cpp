// SPDX-License-Identifier: MIT
#include "format/hiddennames.h"

#include "checksums/digest.h"
#include "format/setnames.h"
#include "platform/fileplatform.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace Fonctions {

namespace {

constexpr std::size_t kMarkSize = 16;
constexpr std::string_view kTemporaryEnd = ".tmp";
constexpr std::string_view kKeptEnd = ".old";
constexpr std::string_view kJournalEnd = ".commit";
constexpr char kCutSign = '~';

// The first 64 bits of the name's SHA-256: stable across systems and
// versions, and no search finds another name of the same mark, so that
// no crafted base passes for another set.
std::string Mark(const std::string& text)
{
    Digest digest(Digest::Algorithm::Sha256);
    digest.Update(text.data(), text.size());
    return Digest::Hex(digest.Final()).substr(0, kMarkSize);
}

// text cut to at most size bytes, at the start of a UTF-8 character.
std::string CutAt(const std::string& text, std::size_t size)
{
    if (text.size() <= size)
        return text;
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80)
        --size;
    return text.substr(0, size);
}

// ".001" to ".9999", the side file's ".sfv", or another program's list
// that a split over a plain set puts aside.
bool IsSetSuffix(std::string_view rest)
{
    if (rest.size() > 1 && rest[0] == '.' && rest.substr(1) == SetNames::kSideExtension)
        return true;
    if (SetNames::IsListSuffix(rest))
        return true;
    return (rest.size() == 4 || rest.size() == 5) && rest[0] == '.' &&
        std::all_of(rest.begin() + 1, rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

HiddenNames::HiddenNames(std::string stem, std::size_t nameLimit)
    : stem_(std::move(stem)),
      mark_(Mark(stem_)),
      limit_(nameLimit)
{
}

// A visible name too long to keep whole is cut and takes a hash of itself,
// so that the parts of one long base keep names of their own.
std::string HiddenNames::Hidden(const std::string& visible, const std::string& tail) const
{
    const std::size_t fixed = 1 + 1 + kMarkSize + tail.size();
    const std::size_t room = limit_ > fixed ? limit_ - fixed : 0;
    if (visible.size() <= room)
        return "." + visible + "." + mark_ + tail;
    const std::size_t cut = room > kMarkSize + 1 ? room - kMarkSize - 1 : 0;
    return "." + CutAt(visible, cut) + kCutSign + Mark(visible) + "." + mark_ + tail;
}

std::string HiddenNames::Lock() const
{
    // The plain form while it fits: the one a user recognises.
    const std::string plain = "." + stem_ + ".lock";
    return plain.size() <= limit_ ? plain : Hidden(stem_, ".lock");
}

std::string HiddenNames::Journal(const std::string& tag) const
{
    return Hidden(stem_, "." + tag + std::string(kJournalEnd));
}

std::string HiddenNames::Temporary(const std::string& target, const std::string& tag) const
{
    return Hidden(target, "." + tag + std::string(kTemporaryEnd));
}

std::string HiddenNames::Kept(const std::string& target, const std::string& tag) const
{
    return Hidden(target, "." + tag + std::string(kKeptEnd));
}

bool HiddenNames::Covers(const std::string& target) const
{
    if (target == stem_)
        return !target.empty();
    return target.size() > stem_.size() && target.compare(0, stem_.size(), stem_) == 0 &&
        IsSetSuffix(std::string_view(target).substr(stem_.size()));
}

HiddenNames::Parsed HiddenNames::Parse(const std::string& name) const
{
    const std::string_view n(name);
    for (const auto& [end, kind] : { std::pair{ kTemporaryEnd, Kind::Temporary }, std::pair{ kKeptEnd, Kind::Kept },
                                     std::pair{ kJournalEnd, Kind::Journal } }) {
        // "." visible "." mark "." tag end
        const std::size_t tail = 1 + kMarkSize + 1 + kTagSize + end.size();
        if (n.size() < 1 + tail || n[0] != '.' || !n.ends_with(end))
            continue;
        const std::size_t at = n.size() - tail;
        const std::string_view tag = n.substr(at + 1 + kMarkSize + 1, kTagSize);
        if (n[at] != '.' || n.substr(at + 1, kMarkSize) != mark_ || n[at + 1 + kMarkSize] != '.' || !IsTag(tag))
            continue;
        if (kind == Kind::Journal ? name == Journal(std::string(tag)) : OwnsVisible(n.substr(1, at - 1)))
            return { kind, std::string(tag) };
    }
    return {};
}

// Exactly one of the stem's names, or a cut one whose kept part could
// only be such a name's (the stem's mark after it says whose it is).
bool HiddenNames::OwnsVisible(std::string_view visible) const
{
    if (Covers(std::string(visible)))
        return true;
    if (visible.size() <= kMarkSize || visible[visible.size() - kMarkSize - 1] != kCutSign)
        return false;
    visible.remove_suffix(kMarkSize + 1);
    const std::string_view stem(stem_);
    return visible.starts_with(stem) || (!visible.empty() && stem.starts_with(visible));
}

bool HiddenNames::IsTemporaryOf(const std::string& name, const std::string& target) const
{
    const Parsed parsed = Parse(name);
    return parsed.kind == Kind::Temporary && name == Temporary(target, parsed.tag);
}

std::string HiddenNames::OwnerOf(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && IsSetSuffix(std::string_view(name).substr(dot)))
        return name.substr(0, dot);
    return name;
}

} // namespace Fonctions
