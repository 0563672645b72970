// SPDX-License-Identifier: MIT
// The side file: its reading rules, what check and join make of a damaged
// set, and that the side file present always belongs to the set present.
#include "engine_fixture.h"
#include <fonctions/fonctions.h>
#include "recording_host.h"
#include "sidefiles/sfv.h"
#include "sidefiles/sidelines.h"
#include "sfv_expect.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Fonctions;
namespace fs = std::filesystem;

namespace {

// Each test starts from the fixture's folder. MakeSet fills it with a split set, Flip damages one
// byte, and BadParts reports what the check finds, so the cases below differ only in the damage
// they apply.
class SideFileTest : public EngineFixture {
protected:
    // film.avi of 3 KB + 500 bytes at 1 KB: four parts and film.sfv. The
    // source is removed, as after carrying the set elsewhere.
    std::string MakeSet(std::uint32_t seed = 5)
    {
        // 3572 bytes at 1024-byte parts give four parts. film.001 holds the 8-byte header and then
        // data bytes 0..1023, film.002 and film.003 hold 1024 each, and film.004 holds the last
        // 500. The seed lets a test build a second, different set with the same sizes.
        const std::string source = RandomBytes(3 * 1024 + 500, seed);
        Write("film.avi", source);
        RecordingHost host;
        SplitFile(Path("film.avi"), 1, host);
        // With the source gone, the check and the join can only go by the parts and film.sfv.
        fs::remove(Path("film.avi"));
        return source;
    }

    // The parts named wrong by VerifySet, as file names.
    std::vector<std::string> BadParts()
    {
        RecordingHost host;
        // The first part is the entry point, and the test expects the side file beside it to be
        // found and used.
        const SetVerification v = VerifySet(Path("film.001"), host);
        EXPECT_TRUE(v.sideFileUsed);
        std::vector<std::string> names;
        for (const auto& p : v.problems) {
            // Each problem must name its own file in its description, so the text alone tells
            // which part is at fault.
            EXPECT_NE(p.description.find(p.path), std::string::npos) << p.description;
            // Reduced to the bare file name, so the cases can list expected names such as film.001
            // in the order VerifySet reports them.
            names.push_back(SplitPath(p.path, true));
        }
        return names;
    }

    void Flip(const std::string& name, std::size_t at)
    {
        std::string bytes = Read(name);
        // XOR with 0x20 changes one bit and keeps the length, so every size still matches. Only
        // the CRC can show the damage, or the header when the flip falls in the first eight bytes
        // of film.001.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        Write(name, bytes);
    }
};

} // namespace

TEST_F(SideFileTest, ReadingRules)
{
    // Parse uses this path only to label its errors, and every refusal below must carry it back.
    const std::string p = "x.sfv";
    // Other verifiers' habits are read: LF alone, lower-case hex, tabs,
    // blanks in names, comments and blank lines anywhere.
    const auto crcs = Sfv::Parse("; comment\n\nfilm.001 0a1b2c3d\r\n  ; indented comment\r\n"
                                 "my film.002\t\tFFFFFFFF  \r\n../../etc/passwd 00000000\r\n"
                                 // md5sum's escape for a line break; a name of
                                 // cksfv's that merely starts with "\".
                                 "\\fi\\nlm\\\\a.001 00000001\r\n\\b.001 00000002",
                                 p);
    const std::map<std::string, std::uint32_t> want{ { "film.001", 0x0A1B2C3Du },
                                                     { "my film.002", 0xFFFFFFFFu },
                                                     { "../../etc/passwd", 0u },
                                                     { "fi\nlm\\a.001", 1u },
                                                     { "\\b.001", 2u } };
    EXPECT_EQ(crcs, want);
    // An empty file lists nothing and is not an error.
    EXPECT_TRUE(Sfv::Parse("", p).empty());

    // line is text the error message must contain, pointing at the offending line.
    struct Bad {
        const char* what;
        std::string text;
        const char* line;
    };
    // Line numbers count every line, comments included, hence ligne 2 for the seven-digit case. A
    // duplicate names both of its lines. The NUL case passes its length, 20, so the byte is kept
    // rather than ending the literal.
    const Bad bad[] = {
        { "bad hex", "film.001 0A1B2C3G\r\n", "ligne 1" },
        { "seven digits", "; c\r\nfilm.001 0A1B2C3\r\n", "ligne 2" },
        { "nine digits", "film.001 0A1B2C3D4\r\n", "ligne 1" },
        { "no name", "0A1B2C3D\r\n", "ligne 1" },
        { "a name listed twice", "film.001 0A1B2C3D\r\nfilm.002 00000000\r\nfilm.001 0A1B2C3D\r\n",
          "ligne 3\u00A0: nom déjà donné ligne 1" },
        { "a line too long", "film.001 0A1B2C3D\r\n" + std::string(SideLines::kMaxLine + 1, 'a') + " 00000000\r\n",
          "ligne 2\u00A0: ligne trop longue" },
        { "a NUL byte", std::string("fi\0lm.001 0A1B2C3D\r\n", 20), "ligne 1" },
    };
    // Every form of damage must be refused with DamagedSet and the given path. A normal return
    // counts as a failure.
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        try {
            Sfv::Parse(b.text, p);
            ADD_FAILURE() << "accepted";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DamagedSet);
            EXPECT_EQ(e.path(), p);
            EXPECT_NE(std::string(e.what()).find(b.line), std::string::npos) << e.what();
        }
    }
}

// 5000 bytes at 2048-byte parts give three parts of 2048, 2048 and 904 bytes, which matches
// partCount. The blank in the name checks that the side file lists it as written.
TEST_F(SideFileTest, SplitListsEveryPartWithTheCrcZlibGives)
{
    const std::string source = RandomBytes(5000, 9);
    Write("my film.avi", source);
    RecordingHost host;
    SplitFile(Path("my film.avi"), 2, host);
    auto snapshot = Snapshot();
    const std::string side = snapshot.at("my film.sfv");
    // Besides the part lines, a comment line records the source's name, its size and its zlib CRC,
    // ended by CR LF.
    EXPECT_NE(side.find("my film.avi, 5000 octets, CRC32 " + ZlibCrcHex(source) + "\r\n"), std::string::npos) << side;
    // The snapshot serves as both arguments, so the parts found in it are the ones the side file
    // must list. my film.avi and the side file itself fail the digit filter and are skipped.
    TakeSideFile(snapshot, "my film", snapshot);

    RecordingHost check;
    // The check must accept the fresh set while the source is still beside it.
    const SetVerification v = VerifySet(Path("my film.001"), check);
    EXPECT_TRUE(v.sideFileUsed);
    EXPECT_TRUE(v.problems.empty());
    EXPECT_EQ(v.partCount, 3);
}

TEST_F(SideFileTest, DamagedSetsAreNamedByCheckAndRefusedByJoin)
{
    // bad lists the names the check reports, in its order. joinNames is text the join's error must
    // contain.
    struct Case {
        const char* what;
        std::function<void()> damage;
        std::vector<std::string> bad; // what check names
        const char* joinNames;        // what the join's refusal names
    };
    // Edits film.sfv in place, so from must occur in it.
    const auto replaceLine = [&](const std::string& from, const std::string& to) {
        std::string text = Read("film.sfv");
        text.replace(text.find(from), from.size(), to);
        Write("film.sfv", text);
    };
    // Flips at offsets 2 and 8 fall on either side of film.001's 8-byte header, and offsets 1023
    // and 499 are the last bytes of film.002 and film.004. When there are several faults, the
    // join's refusal names the missing film.004.
    const Case cases[] = {
        { "a byte flipped in the first part's header", [&] { Flip("film.001", 2); }, { "film.001" }, "film.001" },
        { "a byte flipped in the first part's data", [&] { Flip("film.001", 8); }, { "film.001" }, "film.001" },
        { "a byte flipped in a middle part", [&] { Flip("film.002", 1023); }, { "film.002" }, "film.002" },
        { "a byte flipped in the last part", [&] { Flip("film.004", 499); }, { "film.004" }, "film.004" },
        { "two parts damaged, one missing",
          [&] {
              Flip("film.002", 0);
              Flip("film.003", 7);
              fs::remove(Path("film.004"));
          },
          { "film.002", "film.003", "film.004" },
          "film.004" },
        { "a part replaced by another of the same length",
          [&] { Write("film.003", Read("film.002")); },
          { "film.003" },
          "film.003" },
        { "a line missing", [&] { replaceLine("film.003 ", "autre.003 "); }, { "film.003" }, "film.003" },
        { "the side file of another set",
          [&] {
              // Seed 77 gives a set with the same four sizes but other CRCs. Its side file is
              // kept, the default set is rebuilt over it, and the foreign side file is put back,
              // so every part mismatches.
              MakeSet(77);
              const std::string theirs = Read("film.sfv");
              MakeSet();
              Write("film.sfv", theirs);
          },
          { "film.001", "film.002", "film.003", "film.004" },
          "film.001" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh folder, so no damage carries into the next case.
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        MakeSet();
        c.damage();
        EXPECT_EQ(BadParts(), c.bad);

        // The refusal must come before anything is written: the folder stays byte for byte as it
        // was, and no message is shown.
        const auto before = Snapshot();
        RecordingHost host;
        try {
            JoinFiles(Path("film.001"), host);
            ADD_FAILURE() << "joined";
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(c.joinNames), std::string::npos) << e.what();
        }
        EXPECT_TRUE(Snapshot() == before) << "the folder is left byte for byte as it was";
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST_F(SideFileTest, UnusableSideFileStopsCheckAndJoin)
{
    // The first text has a malformed CRC. The second is one byte over Sfv::kMaxFileSize and holds
    // only comment characters, so its size alone is at fault. In both cases the check throws and
    // the join refuses with DamagedSet naming film.sfv, changing nothing.
    for (const std::string& text : { std::string("film.001 XYZ\r\n"), std::string(Sfv::kMaxFileSize + 1, ';') }) {
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        MakeSet();
        Write("film.sfv", text);
        const auto before = Snapshot();
        RecordingHost host;
        EXPECT_THROW(VerifySet(Path("film.001"), host), EngineError);
        try {
            JoinFiles(Path("film.001"), host);
            ADD_FAILURE() << "joined";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DamagedSet);
            EXPECT_NE(std::string(e.what()).find("film.sfv"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(Snapshot() == before);
    }
}

TEST_F(SideFileTest, WithoutSideFileOnlyTheStructureIsChecked)
{
    const std::string source = MakeSet();
    fs::remove(Path("film.sfv"));
    Flip("film.002", 5); // goes unseen: nothing to hold it against
    fs::remove(Path("film.004"));
    RecordingHost host;
    const SetVerification v = VerifySet(Path("film.001"), host);
    EXPECT_FALSE(v.sideFileUsed);
    ASSERT_EQ(v.problems.size(), 1u);
    EXPECT_EQ(v.problems[0].part, 4);
}

TEST_F(SideFileTest, SideFileAlwaysBelongsToTheSetPresent)
{
    // older (5000 bytes) splits into five parts and newer (3000 bytes) into three, so each
    // re-split leaves the older film.004 and film.005 behind.
    const std::string older = RandomBytes(5000, 1);
    const std::string newer = RandomBytes(3000, 2);
    struct Step {
        const char* what;
        const std::string* source;
        bool sideFile;
    };
    // Each re-split starts from an older set that has its side file.
    const Step steps[] = { { "re-split with a side file", &newer, true }, { "re-split without one", &newer, false } };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        Write("film.avi", older);
        RecordingHost host;
        SplitFile(Path("film.avi"), 1, host);
        Write("film.avi", *s.source);
        // writeSideFile decides whether film.sfv is written. When it is not written, the older
        // film.sfv must be gone as well, since it describes the older parts.
        SplitFile(Path("film.avi"), 1, host, { .writeSideFile = s.sideFile });
        EXPECT_EQ(Exists("film.sfv"), s.sideFile);
        if (s.sideFile) {
            // The new side file lists only the three new parts, so the leftover parts are not
            // counted as problems.
            const SetVerification v = VerifySet(Path("film.001"), host);
            EXPECT_TRUE(v.problems.empty());
        }
        fs::remove(Path("film.avi"));
        // Without its side file, the older set's film.004 and film.005
        // past the new count leave the reading to the user.
        if (!s.sideFile) {
            EXPECT_THROW(JoinFiles(Path("film.001"), host), EngineError);
        }
        // In both steps the rebuilt file must hold the new source byte for byte, with .header set
        // only in the step without a side file.
        JoinFiles(Path("film.001"), host, { .header = !s.sideFile });
        EXPECT_EQ(Read("film_Qorvan.avi"), *s.source);
    }

    // A split that stops half-way leaves the older set and its side file.
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    Write("film.avi", older);
    RecordingHost host;
    SplitFile(Path("film.avi"), 1, host);
    const auto before = Snapshot();
    // newer twice is 6000 bytes, which means six parts, more than the older five. After the
    // cancelled split, film.avi is written back with older so the whole folder can be compared
    // with the snapshot, side file included.
    Write("film.avi", newer + newer);
    RecordingHost stopping;
    // The recording host stops the split at its third pump.
    stopping.cancelAtPump = 3;
    EXPECT_THROW(SplitFile(Path("film.avi"), 1, stopping), EngineError);
    Write("film.avi", older);
    EXPECT_TRUE(Snapshot() == before) << "older set and side file as they were";
}

TEST_F(SideFileTest, SplitRefusesASideFileItCannotWrite)
{
    // The side file would replace the source.
    Write("film.sfv", RandomBytes(3000, 3));
    const auto before = Snapshot();
    RecordingHost host;
    try {
        // Splitting film.sfv gives the base film, whose side file would be film.sfv itself. The
        // split is refused with InvalidArgument naming it, before anything is written.
        SplitFile(Path("film.sfv"), 1, host);
        ADD_FAILURE() << "split";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
        EXPECT_NE(std::string(e.what()).find("film.sfv"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(Snapshot() == before);
#ifdef _WIN32
    // Without a side file, such names split as before.
    Write(";film.avi", RandomBytes(3000, 3));
    // A part named ;film.001 would start its side-file line with ;, which the reader takes as a
    // comment. Without a side file the split goes ahead, and 3000 bytes at 1 KB give three parts.
    SplitFile(Path(";film.avi"), 1, host, { .writeSideFile = false });
    EXPECT_TRUE(Exists(";film.003"));
#endif
}

#ifndef _WIN32 // no line break in a Windows file name
// A name with a line break is listed as md5sum lists it (the line starts
// with "\", the name escaped), and read back by the check and the join.
TEST_F(SideFileTest, NameWithALineBreakIsListedEscapedAndReadBack)
{
    // fi\nlm.avi gives the parts fi\nlm.001 to fi\nlm.003. Each part's side-file line starts with
    // a backslash and spells the break as \n, after the CR LF that ends the previous line.
    const std::string source = RandomBytes(3000, 3);
    Write("fi\nlm.avi", source);
    RecordingHost host;
    SplitFile(Path("fi\nlm.avi"), 1, host);
    EXPECT_NE(Read("fi\nlm.sfv").find("\r\n\\fi\\nlm.001 "), std::string::npos) << Read("fi\nlm.sfv");
    fs::remove(Path("fi\nlm.avi"));
    // Once the escape is read back, the names must match the parts, so the check finds no problem.
    const SetVerification v = VerifySet(Path("fi\nlm.001"), host);
    EXPECT_TRUE(v.sideFileUsed);
    EXPECT_TRUE(v.problems.empty()) << v.problems.front().description;
    JoinFiles(Path("fi\nlm.001"), host);
    // The join's result must record checks and exactly one rebuilt file, and that file's content
    // must equal the source.
    EXPECT_FALSE(host.result.checks.empty());
    ASSERT_EQ(host.result.files.size(), 1u);
    EXPECT_EQ(Read(SplitPath(host.result.files.front(), true)), source);
}
#endif
