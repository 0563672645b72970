// SPDX-License-Identifier: MIT
// How names are printed and texts typeset, and which names the set's
// naming rule takes when they are decomposed or not UTF-8.
#include "engine_fixture.h"
#include <fonctions/fonctions.h>
#include <fonctions/partset.h>
#include "recording_host.h"
#include "sidefiles/sfv.h"
#include "base/hex.h"
#include "base/text.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

using namespace Fonctions;

namespace {

// The no-break space that both Quoted and Typeset insert; expected strings splice it in by name so
// each case shows exactly where a plain blank must turn into it.
const std::string kNbsp = "\u00A0";

} // namespace

TEST(Printable, InvisibleAndControlCharactersAreEscaped)
{
    // what labels a failing case; name is the raw input; shown is the exact expected output.
    struct Case {
        const char* what;
        std::string name;
        std::string shown;
    };
    // Literals are cut into adjacent strings after a \x escape because C++ \x escapes take every
    // following hex digit, so "\xC2\x85b" would swallow the b into the escape.
    const Case cases[] = {
        { "plain accents stay", "\xC3\xA9t\xC3\xA9.avi", "\xC3\xA9t\xC3\xA9.avi" },
        { "a decomposed accent stays", "e\xCC\x81.avi", "e\xCC\x81.avi" },
        { "escape", "a\x1B[2Jb", "a\\x1B[2Jb" },
        { "C1 control U+0085",
          "a\xC2\x85"
          "b",
          "a\\x85b" },
        { "byte that is not UTF-8", "caf\xE9.avi", "caf\\xE9.avi" },
        { "right-to-left override U+202E", "film\xE2\x80\xAEiva.exe", "film\\u202Eiva.exe" },
        { "left-to-right embedding U+202A",
          "a\xE2\x80\xAA"
          "b",
          "a\\u202Ab" },
        { "pop directional U+202C",
          "a\xE2\x80\xAC"
          "b",
          "a\\u202Cb" },
        { "zero width space U+200B",
          "a\xE2\x80\x8B"
          "b",
          "a\\u200Bb" },
        { "zero width joiner U+200D",
          "a\xE2\x80\x8D"
          "b",
          "a\\u200Db" },
        { "left-to-right mark U+200E",
          "a\xE2\x80\x8E"
          "b",
          "a\\u200Eb" },
        { "right-to-left mark U+200F",
          "a\xE2\x80\x8F"
          "b",
          "a\\u200Fb" },
        { "line separator U+2028",
          "a\xE2\x80\xA8"
          "b",
          "a\\u2028b" },
        { "word joiner U+2060",
          "a\xE2\x81\xA0"
          "b",
          "a\\u2060b" },
        { "invisible plus U+2064",
          "a\xE2\x81\xA4"
          "b",
          "a\\u2064b" },
        { "isolate U+2066",
          "a\xE2\x81\xA6"
          "b",
          "a\\u2066b" },
        { "isolate U+2067",
          "a\xE2\x81\xA7"
          "b",
          "a\\u2067b" },
        { "isolate U+2068",
          "a\xE2\x81\xA8"
          "b",
          "a\\u2068b" },
        { "pop isolate U+2069",
          "a\xE2\x81\xA9"
          "b",
          "a\\u2069b" },
        { "Arabic letter mark U+061C",
          "a\xD8\x9C"
          "b",
          "a\\u061Cb" },
        { "soft hyphen U+00AD",
          "a\xC2\xAD"
          "b",
          "a\\u00ADb" },
        { "byte-order mark U+FEFF",
          "\xEF\xBB\xBF"
          "film.avi",
          "\\uFEFFfilm.avi" },
        { "tag character U+E0041",
          "a\xF3\xA0\x81\x81"
          "b",
          "a\\U000E0041b" },
        { "no-break space is a blank",
          "a\xC2\xA0"
          "b",
          "a\xC2\xA0"
          "b" },
    };
    // The case label is streamed after the check so a mismatch says which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(Printable(c.name), c.shown) << c.what;
    // Quoted puts guillemets around the name, with a no-break space just inside each one.
    EXPECT_EQ(Quoted("film.avi"), "\u00AB" + kNbsp + "film.avi" + kNbsp + "\u00BB");
}

// Typeset turns the plain blank before : ; ? ! % and just inside guillemets into a no-break space.
// It leaves a sign alone when no blank comes before it, as with "C:\" and "12:30", and leaves
// doubled signs with no blank as they are.
TEST(Typeset, NoBreakSpaceBeforeSignsAndInsideQuotes)
{
    struct Case {
        std::string text;
        std::string typeset;
    };
    // In the last case, only the sentence's " : " changes; the blanks and signs inside the Quoted
    // name come through untouched.
    const Case cases[] = {
        { "Erreur : disque plein ; fin ?", "Erreur" + kNbsp + ": disque plein" + kNbsp + "; fin" + kNbsp + "?" },
        { "100 % !", "100" + kNbsp + "%" + kNbsp + "!" },
        { "Essayez « dererezi --help ».", "Essayez \u00AB" + kNbsp + "dererezi --help" + kNbsp + "\u00BB." },
        { "C:\\film.avi 12:30", "C:\\film.avi 12:30" }, // no blank, nothing to do
        { "Technology!!", "Technology!!" },
        // A quoted name stays byte for byte, blanks and signs included.
        { "Le fichier " + Quoted("a : b ?.avi") + " est vide : rien.",
          "Le fichier \u00AB" + kNbsp + "a : b ?.avi" + kNbsp + "\u00BB est vide" + kNbsp + ": rien." },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Typeset(c.text), c.typeset) << c.text;
        // Typesetting twice must equal typesetting once: on the second pass the signs follow
        // no-break spaces, not plain blanks, so nothing is left to change.
        EXPECT_EQ(Typeset(Typeset(c.text)), c.typeset) << "twice: " << c.text;
    }
    // Every engine failure is typeset.
    EXPECT_EQ(std::string(EngineError(ErrorKind::IoError, "Disque : plein").what()), "Disque" + kNbsp + ": plein");
    // The cancel text must already be in its final typeset form, so Typeset leaves it unchanged.
    EXPECT_EQ(Typeset(kCancelledText), kCancelledText);
}

TEST(Text, DecomposedAccentsCountWithTheirLetter)
{
    // The decomposed name has ten code points, f i l m . c a f e U+0301, at indices 0 to 9; the
    // accent sits at index 9 after its e.
    const auto chars = *Text::DecodeUtf8("film.cafe\xCC\x81"); // NFD "film.café"
    // TailStart counts a letter and its combining accent as one character. The last 3 characters
    // are a, f and e with its accent, so the tail starts at index 6; for the last 4 it starts at
    // index 5, the c.
    EXPECT_EQ(Text::TailStart(chars, 3), 6u);                  // "afé"
    EXPECT_EQ(Text::TailStart(chars, 4), 5u);                  // "café"
    // The e and its combining accent become the single code-page byte, so four code points give
    // three bytes.
    EXPECT_EQ(Text::ToWindows1252(chars.substr(6)), std::optional<std::string>("af\xE9"));
    // A lone accent, or one on a letter the code page has no form of.
    EXPECT_EQ(Text::ToWindows1252(U"\u0301ab"), std::nullopt);
    // q has no accented form in the code page, so the pair cannot become one byte and the result
    // is nullopt.
    EXPECT_EQ(Text::ToWindows1252(U"aq\u0301"), std::nullopt);
}

// Adds nothing to EngineFixture; it only gives the TEST_F access to Reset, Write, Path, Read,
// Exists and Snapshot.
class ForeignNames : public EngineFixture { };

// A decomposed name is cut where its characters are seen, and its accented
// extension field written as the one Windows-1252 letter; a name that is
// not UTF-8 is cut by bytes when it ends in a dot and three ASCII
// characters, else refused saying why.
TEST_F(ForeignNames, DecomposedAndNonUtf8NamesEitherRoundTripOrAreRefused)
{
    // An empty firstPart marks a name the split must refuse; header is compared with the first
    // three bytes of the first part.
    struct Case {
        const char* what;
        std::string name;
        std::string firstPart; // empty: refused
        std::string header;    // the extension field as written
        std::string output;    // the name the join gives
    };
    // The first case's output ends in the composed UTF-8 form of the accented letter, not the
    // source's decomposed bytes, because the extension is rebuilt from the one code-page byte. In
    // the second case the accents sit in the base, which is carried through byte for byte.
    const Case cases[] = {
        { "NFD accent in the extension field", "resume.afe\xCC\x81", "resume.001", "af\xE9",
          "resume_Qorvan.af\xC3\xA9" },
        { "NFD accent in the base", "re\xCC\x81sume\xCC\x81.avi", "re\xCC\x81sume\xCC\x81.001", "avi",
          "re\xCC\x81sume\xCC\x81_Qorvan.avi" },
#ifndef _WIN32 // Windows names are UTF-16: always UTF-8 here
        { "Latin-1 name, ASCII extension", "caf\xE9.avi", "caf\xE9.001", "avi", "caf\xE9_Qorvan.avi" },
        { "Latin-1 extension", "film.caf\xE9", "", "", "" },
        { "not UTF-8, no dot before the field",
          "caf\xE9"
          "avi",
          "", "", "" },
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset gives each case an empty scratch folder, so the Snapshot counts below see only
        // this case's files.
        Reset();
        // 3000 bytes with 1 KiB parts makes a set of three parts.
        const std::string source = RandomBytes(3000, 5);
        Write(c.name, source);
        RecordingHost host;
        if (c.firstPart.empty()) {
            try {
                SplitFile(Path(c.name), 1, host);
                ADD_FAILURE() << "accepted";
            } catch (const EngineError& e) {
                // The message must say the name is not UTF-8 and show it in its Printable form
                // with escapes, never as raw bytes.
                EXPECT_NE(std::string(e.what()).find("n'est pas en UTF-8"), std::string::npos) << e.what();
                EXPECT_NE(std::string(e.what()).find(Printable(c.name)), std::string::npos) << e.what();
            }
            // Only the source is left: a refused split writes nothing, not even a temporary.
            EXPECT_EQ(Snapshot().size(), 1u);
            continue;
        }
        SplitFile(Path(c.name), 1, host);
        // ASSERT rather than EXPECT, so a missing first part ends this case before Read is called
        // on it.
        ASSERT_TRUE(Exists(c.firstPart));
        EXPECT_EQ(Read(c.firstPart).substr(0, 3), c.header);
        // With the source gone, the comparison below can only pass on bytes read back from the
        // parts.
        std::filesystem::remove(std::filesystem::path(Path(c.name)));
        JoinFiles(Path(c.firstPart), host);
        EXPECT_EQ(Read(c.output), source);
    }
}

// Each name begins with a character that could upset a reader of the side file: a blank, a tab, a
// comment sign, a star or a byte-order mark. A plain name and one with a backslash are added. All
// must come back from Parse with their CRCs.
TEST(SfvNames, AwkwardNamesAreWrittenSoEveryVerifierReadsThemBack)
{
    const std::vector<Sfv::Entry> entries = {
        { " lead.001", 1 },
        { "\tx.002", 2 },
        { ";semi.003", 3 },
        { "#hash.004", 4 },
        { "*star.005", 5 },
        { "\xEF\xBB\xBF"
          "bom.006",
          6 },
        { "plain.007", 7 },
        { "back\\slash.008", 8 },
    };
    const std::string text = Sfv::Format({ "x.avi", 1, 0, false }, entries);
    // A name that starts with a blank is written behind "./"; a plain one is written as is. Each
    // line has the CRC as eight zero-padded hex digits and ends in CRLF.
    EXPECT_NE(text.find("\r\n./ lead.001 00000001\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\r\nplain.007 00000007\r\n"), std::string::npos) << text;
    const auto read = Sfv::Parse(text, "x.sfv");
    // An equal size rules out any entry lost, split in two or merged with another.
    ASSERT_EQ(read.size(), entries.size());
    for (const auto& e : entries) {
        ASSERT_TRUE(read.count(e.name)) << e.name;
        EXPECT_EQ(read.at(e.name), e.crc) << e.name;
    }
    EXPECT_TRUE(Sfv::ReadableEverywhere("plain.007"));
    // A backslash name still survives this writer and parser, but ReadableEverywhere reports it as
    // not portable.
    EXPECT_FALSE(Sfv::ReadableEverywhere("back\\slash.008"));
}

TEST(SfvNames, AByteOrderMarkAtTheStartIsSkipped)
{
    // A byte-order mark at the very start of the text belongs to no name. In the earlier test, a
    // name that began with one kept it.
    const auto read = Sfv::Parse("\xEF\xBB\xBF"
                                 "film.001 0A1B2C3D\r\n",
                                 "x.sfv");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.begin()->first, "film.001");
    // Right after the mark, a ';' line is still seen as a comment, so only the one entry is read.
    const auto commented = Sfv::Parse("\xEF\xBB\xBF; comment\r\nfilm.001 0A1B2C3D\r\n", "x.sfv");
    EXPECT_EQ(commented.size(), 1u);
}

// HexDigits gives exactly the number of digits asked for: it pads on the left (0xF3 to "00f3"),
// keeps only the low digits when the value needs more (64 set bits to eight F's), and gives
// nothing for zero digits.
TEST(Hex, DigitsBothWaysAtTheEdgesOfTheirRanges)
{
    EXPECT_EQ(HexDigits(0xF3, 4, HexCase::Lower), "00f3");
    EXPECT_EQ(HexDigits(0x1A2B3C4D, 8, HexCase::Upper), "1A2B3C4D");
    EXPECT_EQ(HexDigits(0xFFFFFFFFFFFFFFFFu, 8, HexCase::Upper), "FFFFFFFF") << "only the last digits";
    EXPECT_EQ(HexDigits(0, 0, HexCase::Upper), "");
    // HexValue accepts either case. Each -1 case is the character just outside a range: '/' and
    // ':' around the digits, '`' and 'g' around the lowercase letters, '@' and 'G' around the
    // uppercase ones.
    const std::pair<char, int> cases[] = { { '0', 0 },  { '9', 9 },  { 'a', 10 }, { 'f', 15 }, { 'A', 10 },
                                           { 'F', 15 }, { '/', -1 }, { ':', -1 }, { '`', -1 }, { 'g', -1 },
                                           { '@', -1 }, { 'G', -1 }, { ' ', -1 }, { '\0', -1 } };
    // The character is streamed as an int, so a failure on '\0' or a blank still shows which one
    // it was.
    for (const auto& [c, value] : cases)
        EXPECT_EQ(HexValue(c), value) << static_cast<int>(c);
}
