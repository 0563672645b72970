// SPDX-License-Identifier: MIT
#include "engine_fixture.h"
#include <fonctions/fonctions.h>
#include <fonctions/partset.h>
#include "recording_host.h"
#include "sfv_expect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>

using namespace Fonctions;

namespace {

// Text and title of the one message a successful split gives the host.
const char* const kDone = "Découpage Terminé. Qorvan Technology ";
const char* const kTitle = "Qorvan Découper";

// Pads a part count to three digits: 4 becomes 004, and 100 stays 100. Only counts under 1000 fit,
// and the split refuses 1000 parts or more.
std::string Count3(int n)
{
    std::string s = std::to_string(n);
    return std::string(3 - s.size(), '0') + s;
}

// Builds, without the engine, the exact set a split should leave, so each test can compare whole
// folders.
class SplitTest : public EngineFixture {
protected:
    // The set that the format prescribes for source, built independently.
    std::map<std::string, std::string> ExpectedSet(const std::string& source, const std::string& base,
                                                   const std::string& field, std::size_t partBytes) const
    {
        std::map<std::string, std::string> set;
        // Rounds up: 3073 bytes at 1024 per part give (3073 + 1023) / 1024 = 4 parts.
        const int n = static_cast<int>((source.size() + partBytes - 1) / partBytes);
        for (int k = 1; k <= n; ++k) {
            std::string data = source.substr((k - 1) * partBytes, partBytes);
            // Only the first part carries the header: the three-character field, two spaces and
            // the count. For example, "avi  004" puts eight bytes before that part's share of the
            // data.
            set[base + PartSuffix(k)] = k == 1 ? field + "  " + Count3(n) + data : data;
        }
        return set;
    }
};

} // namespace

// Each case sits around a part boundary. It checks the number of parts, the bytes in each, the
// side file, and when the message arrives. One byte gives a 9-byte part, 8 of header plus 1 of
// data.
TEST_F(SplitTest, PartBoundaries)
{
    struct Case {
        std::size_t length;
        std::int32_t kb;
        int parts;
    };
    const Case cases[] = {
        { 1, 1, 1 },               // one part of 9 bytes
        { 700, 1, 1 },             // smaller than a part
        { 1024, 1, 1 },            // exactly one part: no second one
        { 3 * 1024, 1, 3 },        // the last part is full
        { 3 * 1024 + 1, 1, 4 },    // the last part holds one byte
        { 11 * 1024 + 5, 1, 12 },  // .009, .010, ... .012
        { 99 * 2048 + 1, 2, 100 }, // up to .100
    };
    // The seed changes for each case, so no two sources are alike.
    std::uint32_t seed = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes, " << c.kb << " KB");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        const std::string source = RandomBytes(c.length, seed++);
        Write("film.avi", source);

        RecordingHost host;
        std::map<std::string, std::string> atMessage;
        // Captures the folder at the moment the host is told, which shows that every part and the
        // side file are complete by then.
        host.onMessage = [&] { atMessage = Snapshot(); };
        SplitFile(Path("film.avi"), c.kb, host);

        // kb is in KB, so 2 means 2048-byte parts, and 99 * 2048 + 1 bytes need a hundredth part,
        // film.100.
        auto expected = ExpectedSet(source, "film", "avi", static_cast<std::size_t>(c.kb) * 1024);
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.parts));
        // The split leaves the source where it was.
        expected["film.avi"] = source;
        auto after = Snapshot();
        // Checks film.sfv against the expected parts and then removes it from the map, so the
        // remaining files can be compared exactly.
        TakeSideFile(after, "film", expected);
        EXPECT_EQ(after, expected);
        TakeSideFile(atMessage, "film", expected);
        EXPECT_EQ(atMessage, expected) << "the message comes once every part is complete";
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, kDone);
        EXPECT_EQ(host.messages[0].title, kTitle);
        // The host is pumped at least once per part.
        EXPECT_GE(host.pumps, c.parts);
    }
}

// The base is the name without its last four characters, and the field is its last three.
// archive.gz gives archiv and .gz, so the e appears in neither. README gives RE and DME.
TEST_F(SplitTest, NameShapes)
{
    struct Case {
        const char* name;
        const char* base;
        const char* field;
    };
    const Case cases[] = {
        { "film.avi", "film", "avi" },
        { "archive.gz", "archiv", ".gz" },
        { "page.html", "page.", "tml" },
        { "README", "RE", "DME" },
        { "\xC3\xA9t\xC3\xA9.\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xE9t\xE9" }, // counted in characters
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        const std::string source = RandomBytes(4 * 1024 + 10, 7);
        Write(c.name, source);
        RecordingHost host;
        SplitFile(Path(c.name), 1, host);
        auto expected = ExpectedSet(source, c.base, c.field, 1024);
        ASSERT_EQ(expected.size(), 5u);
        // The first part's name is the base plus .001, whatever the source's extension.
        EXPECT_EQ(expected.begin()->first, std::string(c.base) + ".001");
        expected[c.name] = source;
        auto after = Snapshot();
        TakeSideFile(after, c.base, expected);
        EXPECT_EQ(after, expected);
    }
}

// A name whose base would be empty would give hidden, nameless parts
// (".001"): refused before anything is written.
TEST_F(SplitTest, ANameWithNothingBeforeItsLastFourCharactersIsRefused)
{
    // Four characters leave an empty base. abcd and a.bc must be refused with InvalidArgument, and
    // the folder must stay unchanged.
    for (const char* name : { "abcd", "a.bc" }) {
        SCOPED_TRACE(name);
        Reset();
        Write(name, RandomBytes(3000, 8));
        const auto before = Snapshot();
        RecordingHost host;
        try {
            SplitFile(Path(name), 1, host);
            ADD_FAILURE() << "split into nameless parts";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
            EXPECT_NE(std::string(e.what()).find("ne laisse aucun nom aux parties"), std::string::npos) << e.what();
        }
        EXPECT_EQ(Snapshot(), before);
    }
}

TEST_F(SplitTest, SecondSplitReplacesEachPartWhole)
{
    // The 10240-byte source makes three parts at 4 KB, then four parts of 3072, 3072, 3072 and
    // 1024 at 3 KB. Every part must come from the second split, with no tail left from the first
    // split's longer film.001 or film.002.
    const std::string source = RandomBytes(10 * 1024, 3);
    Write("film.avi", source);
    RecordingHost host;
    SplitFile(Path("film.avi"), 4, host);
    SplitFile(Path("film.avi"), 3, host);
    auto expected = ExpectedSet(source, "film", "avi", 3 * 1024);
    expected["film.avi"] = source;
    auto first = Snapshot();
    TakeSideFile(first, "film", expected);
    EXPECT_EQ(first, expected);

    // A shorter source of the same name: parts above its count stay as they were.
    const std::string shorter = RandomBytes(1500, 4);
    // 1500 bytes at 1 KB give two parts. film.003 and film.004 from the previous split stay
    // untouched, but the side file lists only the new two.
    Write("film.avi", shorter);
    SplitFile(Path("film.avi"), 1, host);
    auto after = ExpectedSet(shorter, "film", "avi", 1024);
    after["film.003"] = expected["film.003"];
    after["film.004"] = expected["film.004"];
    after["film.avi"] = shorter;
    auto second = Snapshot();
    // The side file lists the new set only, not the older parts above it.
    TakeSideFile(second, "film", ExpectedSet(shorter, "film", "avi", 1024));
    EXPECT_EQ(second, after);
}

TEST_F(SplitTest, EmptySourceStaysAndNothingIsWritten)
{
    // An empty source gives no parts, no side file and no message, even at 1400 KB.
    Write("vide.avi", "");
    RecordingHost host;
    SplitFile(Path("vide.avi"), 1400, host);
    EXPECT_EQ(Snapshot(), (std::map<std::string, std::string>{ { "vide.avi", "" } }));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(SplitTest, RefusalsLeaveTheDirectoryAsItWas)
{
    namespace fs = std::filesystem;
    // mentions is text the refusal message must contain, and kind is the error kind expected.
    struct Case {
        const char* what;
        std::function<void()> setUp;
        const char* source;
        std::int32_t kb;
        ErrorKind kind;
        const char* mentions;
    };
    const std::string small = RandomBytes(5000, 9);
    // The name the join would write adds a suffix before .avi, which pushes these 255 bytes past
    // the limit.
    const std::string longName = std::string(251, 'n') + ".avi"; // 255 bytes, the usual limit
    // 2097151 KB is the largest size accepted. 1000 * 1024 + 1 bytes at 1 KB need 1001 parts, so
    // the message asks for 2 KB or more. x.003 with 5000 bytes at 1 KB would be the third of its
    // own five parts.
    const Case cases[] = {
        { "missing source", [] {}, "absent.avi", 1400, ErrorKind::FileNotFound, "absent.avi" },
        { "size 0", [&] { Write("film.avi", small); }, "film.avi", 0, ErrorKind::InvalidArgument, "1 Ko" },
        { "negative size", [&] { Write("film.avi", small); }, "film.avi", -5, ErrorKind::InvalidArgument, "-5" },
        { "size above the limit", [&] { Write("film.avi", small); }, "film.avi", 2097152, ErrorKind::Overflow,
          "2097151" },
        { "name of three characters", [&] { Write("abc", small); }, "abc", 1, ErrorKind::InvalidArgument, "abc" },
        { "1000 parts or more", [&] { Write("film.avi", RandomBytes(1000 * 1024 + 1, 2)); }, "film.avi", 1,
          ErrorKind::InvalidArgument, "au moins 2 Ko" },
        { "source is its own first part", [&] { Write("x.001", small); }, "x.001", 1, ErrorKind::InvalidArgument,
          "x.001" },
        { "source is its own third part", [&] { Write("x.003", small); }, "x.003", 1, ErrorKind::InvalidArgument,
          "x.003" },
        { "extension outside Windows-1252", [&] { Write("film.\xE6\x97\xA5\xE6\x9C\xAC", small); },
          "film.\xE6\x97\xA5\xE6\x9C\xAC", 1, ErrorKind::InvalidArgument, "Windows-1252" },
        { "a part name linked to the source",
          [&] {
              Write("film.avi", small);
              Write("film.001", "older part");
              // film.003 becomes a second name for the source itself, so writing the third part
              // would overwrite the source.
              fs::create_hard_link(Path("film.avi"), Path("film.003"));
          },
          "film.avi", 1, ErrorKind::InvalidArgument, "film.003" },
        { "a folder with a part name",
          [&] {
              Write("film.avi", small);
              // A folder stands where the second part must go.
              fs::create_directory(Path("film.002"));
          },
          "film.avi", 1, ErrorKind::InvalidArgument, "film.002" },
        { "source is a folder", [&] { fs::create_directory(Path("dossier.avi")); }, "dossier.avi", 1,
          ErrorKind::InvalidArgument, "dossier.avi" },
#ifndef _WIN32
        // The join could never give the extension back. (Windows allows no
        // control character in a file name at all.)
        { "a tab in the extension field", [&] { Write("film.a\tv", small); }, "film.a\tv", 1,
          ErrorKind::InvalidArgument, "film.a\\x09v" },
        { "a line feed in the extension field", [&] { Write("film.av\n", small); }, "film.av\n", 1,
          ErrorKind::InvalidArgument, "\\x0A" },
        { "0x01 in the extension field", [&] { Write("film.\x01vi", small); }, "film.\x01vi", 1,
          ErrorKind::InvalidArgument, "\\x01" },
#endif
        { "DEL in the extension field", [&] { Write("film.av\x7F", small); }, "film.av\x7F", 1,
          ErrorKind::InvalidArgument, "\\x7F" },
        { "a rebuilt name longer than the system allows", [&] { Write(longName, small); }, longName.c_str(), 1,
          ErrorKind::InvalidArgument, "_Qorvan.avi" },
        { "a part of a set it belongs to",
          [&] {
              // Builds a two-part set from 5000 bytes at 3 KB, then adds a stray film.003.
              // Splitting film.003 gives the base film, so its first part would land on the set's
              // film.001, which the refusal names.
              Write("film.avi", small);
              RecordingHost quiet;
              SplitFile(Path("film.avi"), 3, quiet);
              fs::remove(Path("film.avi"));
              Write("film.003", "a stale third part");
          },
          "film.003", 1400, ErrorKind::InvalidArgument, "film.001" },
    };
    // Every refusal must leave the folder as it was, with no message and no pump, so it happens
    // before any copying.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        c.setUp();
        const auto before = Snapshot();
        RecordingHost host;
        try {
            SplitFile(Path(c.source), c.kb, host);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos) << e.what();
            // Every refusal says which file it is about.
            ASSERT_FALSE(e.path().empty()) << e.what();
            // The file name appears in its printable form, as the control-character cases expect
            // \x09 where a tab stands.
            EXPECT_NE(std::string(e.what()).find(Printable(SplitPath(e.path(), true))), std::string::npos) << e.what();
        }
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(host.pumps, 0);
    }
}

TEST_F(SplitTest, PartNamedSourcesAreCutWhenNoSetClaimsThem)
{
    // No first part beside it, or one that holds no set: an ordinary file.
    const std::string source = RandomBytes(3000, 12);
    // track.003 gives the base track and the field 003. With no set in track.001, 3000 bytes at
    // 1400 KB make a single part that replaces whatever track.001 held.
    for (const char* firstPart : { "", "not a set" }) {
        SCOPED_TRACE(firstPart);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        Write("track.003", source);
        if (*firstPart)
            Write("track.001", firstPart);
        RecordingHost host;
        SplitFile(Path("track.003"), 1400, host);
        // The header is the field 003, two spaces and the count 001.
        EXPECT_EQ(Read("track.001"), "003  001" + source);
    }
}

TEST_F(SplitTest, FailureHalfWayRemovesWhatThisRunWrote)
{
    const std::string source = RandomBytes(5 * 1024, 5);
    struct Case {
        const char* what;
        std::function<void(int)> onPump;
    };
    // Either failure must leave the folder as before, including film.007 from an older set. The
    // parts this run created are removed, and no message is shown.
    const Case cases[] = {
        { "the host gives up at part 3",
          [](int pump) {
              if (pump == 3)
                  throw std::runtime_error("arrêt");
          } },
        { "the source shrinks under the copy",
          [&](int pump) {
              // 5120 bytes at 1 KB plan five parts, and shrinking the source to 1124 bytes leaves
              // too little data to fill them.
              if (pump == 1) // before the helper copies the set
                  std::filesystem::resize_file(Path("film.avi"), 1024 + 100);
          } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        Write("film.avi", source);
        Write("film.007", "from an older set");
        const auto before = Snapshot();
        RecordingHost host;
        // onPump runs on each pump and is given the pump's number.
        host.onPump = c.onPump;
        EXPECT_ANY_THROW(SplitFile(Path("film.avi"), 1, host));
        auto after = Snapshot();
        // The test itself may have shortened the source; the engine never writes it.
        after.erase("film.avi");
        auto expected = before;
        expected.erase("film.avi");
        EXPECT_EQ(after, expected);
        EXPECT_TRUE(host.messages.empty());
    }
}
