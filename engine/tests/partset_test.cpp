// SPDX-License-Identifier: MIT
#include <fonctions/fonctions.h>
#include <fonctions/partset.h>
#include "base/text.h"
#include "format/partlengths.h"

#include <gtest/gtest.h>

#include <string>

using namespace Fonctions;
using PartSet::Header;

namespace {

// Copies the first h.size() bytes of text into a header; nothing checks the length, so text must
// be at least that long.
Header FromText(std::string_view text)
{
    Header h{};
    for (std::size_t i = 0; i < h.size(); ++i)
        h[i] = static_cast<unsigned char>(text[i]);
    return h;
}

// Gives the header's bytes as a string, so expectations can compare readable text.
std::string AsText(const Header& h)
{
    return std::string(h.begin(), h.end());
}

} // namespace

TEST(PartSetHeader, IsWrittenByteForByte)
{
    // The expected array is compared whole against the header written for extension "avi" and
    // count 5.
    const Header h = PartSet::EncodeHeader("avi", 5);
    const Header expected = { 0x61, 0x76, 0x69, 0x20, 0x20, 0x30, 0x30, 0x35 };
    EXPECT_EQ(h, expected);
    // As the cases show, the extension's three bytes come first, then two blanks, then the count
    // in three zero-padded digits; bytes above 127 pass through unchanged.
    EXPECT_EQ(AsText(PartSet::EncodeHeader(".gz", 10)), ".gz  010");
    EXPECT_EQ(AsText(PartSet::EncodeHeader("DME", 100)), "DME  100");
    EXPECT_EQ(AsText(PartSet::EncodeHeader("\xE9t\xE9", 999)), "\xE9t\xE9  999");
    // A count of 1000 or 0, or an extension of two bytes, is refused with EngineError.
    EXPECT_THROW(PartSet::EncodeHeader("avi", 1000), EngineError);
    EXPECT_THROW(PartSet::EncodeHeader("avi", 0), EngineError);
    EXPECT_THROW(PartSet::EncodeHeader("ab", 1), EngineError);
}

TEST(PartSetHeader, ReadsExtensionAndCount)
{
    struct Case {
        const char* bytes;
        const char* extension;
        int count; // 0: refused
    };
    // Decoding keeps leading blanks of the extension, drops trailing ones and counts the first
    // separator byte as part of it. ParseCount accepts blanks around the digits but refuses zero,
    // signs, hex, inner blanks and no digits at all.
    const Case cases[] = {
        { "avi  005", "avi", 5 },
        { ".gz  012", ".gz", 12 },
        { "DME  100", "DME", 100 },
        { "     001", "", 1 },     // a blank extension field
        { " a   001", " a", 1 },   // leading blanks stay
        { "ab   004", "ab", 4 },   // trailing blanks of the field go
        { "aviX 004", "aviX", 4 }, // the first separator byte belongs to the extension...
        { "avi X004", "avi", 4 },  // ...the second is never looked at
        { "avi    7", "avi", 7 },
        { "avi   7 ", "avi", 7 },
        { "avi  7  ", "avi", 7 },
        { "avi  999", "avi", 999 },
        { "\xE9t\x80  002", "\xC3\xA9t\xE2\x82\xAC", 2 }, // Windows-1252 comes back as UTF-8
        { "avi  000", "avi", 0 },
        { "avi  abc", "avi", 0 },
        { "avi  -01", "avi", 0 },
        { "avi  1 2", "avi", 0 },
        { "avi     ", "avi", 0 },
        { "avi  0x1", "avi", 0 },
    };
    for (const auto& c : cases) {
        const Header h = FromText(c.bytes);
        // The extension is decoded even when the count is refused.
        EXPECT_EQ(PartSet::DecodeHeader(h).extension, c.extension) << c.bytes;
        const auto count = PartSet::ParseCount(h);
        if (c.count == 0)
            EXPECT_FALSE(count.has_value()) << c.bytes;
        else
            EXPECT_EQ(count.value_or(-1), c.count) << c.bytes;
    }
}

TEST(PartSetHeader, WriteThenReadGivesTheFieldsBack)
{
    // The round trip covers the edges of one, two and three digits.
    for (int n : { 1, 9, 10, 99, 100, 999 }) {
        const Header h = PartSet::EncodeHeader("avi", n);
        EXPECT_EQ(PartSet::ParseCount(h), n);
        EXPECT_EQ(PartSet::DecodeHeader(h).extension, "avi");
    }
}

// A set's parts, cut and measured: the split's sizes must be the ones the
// readers expect, part 1's header included and never counted as data.
TEST(PartLengths, CutAndMeasureAgree)
{
    struct Case {
        // length is the whole file, partBytes each part's data share, count the number of parts,
        // and lastShare the data in the final part.
        std::uint64_t length, partBytes, count, lastShare;
    };
    // For 10,000,000,007 bytes: 9,765,625 full parts of 1024 hold 10,000,000,000 bytes and 7 are
    // left over, so there are 9,765,626 parts; these sums need 64 bits.
    const Case cases[] = {
        { 1, 1024, 1, 1 },
        { 1024, 1024, 1, 1024 },
        { 1025, 1024, 2, 1 },
        { 3 * 1024, 1024, 3, 1024 },
        { 10'000'000'007, 1024, 9'765'626, 7 }, // beyond 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PartLengths::Count(c.length, c.partBytes), c.count) << c.length;
        const std::size_t last = c.count - 1;
        EXPECT_EQ(PartLengths::Share(last, c.length, c.partBytes), c.lastShare) << c.length;
        // The last part's offset plus its share must give back the whole length.
        EXPECT_EQ(PartLengths::Offset(last, c.partBytes) + c.lastShare, c.length) << c.length;
        // Asking for the share of index count, one past the last part, gives zero.
        EXPECT_EQ(PartLengths::Share(c.count, c.length, c.partBytes), 0u) << "past the last part, " << c.length;
        // In both the Ours and Plain layouts, Data must undo Size, so adding any header and then
        // taking it away again gives back the same share.
        for (const PartLengths lengths : { PartLengths::Ours(), PartLengths::Plain() }) {
            const std::uint64_t first = PartLengths::Share(0, c.length, c.partBytes);
            EXPECT_EQ(lengths.Data(0, lengths.Size(0, first)), first) << c.length;
            EXPECT_EQ(lengths.Data(last, lengths.Size(last, c.lastShare)), c.lastShare) << c.length;
        }
    }
    // In our layout only part 0 carries kHeaderSize bytes on top of its data; later parts hold
    // data alone.
    EXPECT_EQ(PartLengths::Ours().Size(0, 1), PartSet::kHeaderSize + 1);
    EXPECT_EQ(PartLengths::Ours().Size(1, 1), 1u);
    // A first part cut short inside its header holds no data, not a
    // count that wrapped around.
    EXPECT_EQ(PartLengths::Ours().Data(0, PartSet::kHeaderSize - 1), 0u);
    // A part other than the first counts every one of its bytes as data.
    EXPECT_EQ(PartLengths::Ours().Data(1, 3), 3u);
}

TEST(Text, Utf8RefusesMalformedInput)
{
    // On success DecodeUtf8 returns the UTF-32 text.
    EXPECT_EQ(Text::DecodeUtf8("f\xC3\xA9").value(), U"f\u00E9");
    EXPECT_EQ(Text::DecodeUtf8("\xF0\x9F\x8E\xAC").value(), U"\U0001F3AC");
    // Each malformed input must give no value at all rather than a partial decode.
    for (const char* bad : { "\xC3", "\xC0\x80", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "\xFF" })
        EXPECT_FALSE(Text::DecodeUtf8(bad).has_value()) << bad;
}

TEST(Text, Windows1252BothWays)
{
    const std::u32string text = U"\u00E9\u20AC\u0178\u0081 a";
    const auto bytes = Text::ToWindows1252(text);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, "\xE9\x80\x9F\x81 a");
    EXPECT_EQ(Text::FromWindows1252(*bytes), text);
    // Characters that have no Windows-1252 byte, both inside and beyond the Basic Multilingual
    // Plane, give no value.
    EXPECT_FALSE(Text::ToWindows1252(U"\u65E5").has_value());
    EXPECT_FALSE(Text::ToWindows1252(U"\U0001F3AC").has_value());
    // All 256 byte values must survive the round trip through FromWindows1252 and back, so no
    // single byte is lost.
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(Text::ToWindows1252(Text::FromWindows1252(one)), one) << b;
    }
}
