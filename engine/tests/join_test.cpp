// SPDX-License-Identifier: MIT
#include "engine_fixture.h"
#include "platform/file.h"
#include <fonctions/fonctions.h>
#include "recording_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Fonctions;

namespace {

// The exact text and title a successful join reports; RoundTrips expects exactly one message,
// carrying both.
const char* const kDone = "La jonction du Fichier terminée. Qorvan Technology!!";
const char* const kTitle = "Message ...";

class JoinTest : public EngineFixture {
protected:
    // Splits a fresh random source and removes it, leaving only the set.
    std::string MakeSet(const std::string& name, std::size_t length, std::int32_t kb, std::uint32_t seed = 11)
    {
        // The test of a failed join calls MakeSet again to restore a damaged set and compares
        // against an earlier snapshot, so it relies on the same length and seed giving the same
        // bytes.
        const std::string source = RandomBytes(length, seed);
        Write(name, source);
        RecordingHost host;
        SplitFile(Path(name), kb, host);
        // With the source gone, the folder holds only the parts and their side file; RoundTrips
        // counts on that when it expects parts plus two entries after the join.
        std::filesystem::remove(FsPath(Path(name)));
        return source;
    }

    // Expects the join to be refused with nothing changed in the directory.
    void ExpectRefused(const std::string& firstPart, ErrorKind kind, const std::string& mentions)
    {
        // A refusal must leave every entry as it was and post no message to the host.
        const auto before = Snapshot();
        RecordingHost host;
        try {
            JoinFiles(Path(firstPart), host);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), kind) << e.what();
            EXPECT_NE(std::string(e.what()).find(mentions), std::string::npos) << e.what();
            // The error must carry a path, and the printable form of that path's name must appear
            // in the message, so the user is shown which file was refused.
            ASSERT_FALSE(e.path().empty()) << e.what();
            EXPECT_NE(std::string(e.what()).find(Printable(SplitPath(e.path(), true))), std::string::npos) << e.what();
        }
        EXPECT_EQ(Snapshot(), before);
        EXPECT_TRUE(host.messages.empty());
        // CheckSet must refuse the same set, so the damage is caught by the set's own checks and
        // not only inside the join.
        EXPECT_THROW(CheckSet(Path(firstPart)), EngineError);
    }
};

} // namespace

TEST_F(JoinTest, RoundTrips)
{
    struct Case {
        const char* name;
        std::size_t length;
        std::int32_t kb;
        const char* output;
        int parts;
    };
    // The output keeps the name minus its last four characters, then _Qorvan., then the last
    // three: README gives RE + DME, page.html gives page. + tml. The accented case shows
    // characters, not bytes, are counted. Parts are the length over kb KiB rounded up: 11*1024+1
    // at 1 KiB gives 12.
    const Case cases[] = {
        { "film.avi", 50 * 1024 + 3, 7, "film_Qorvan.avi", 8 },
        { "film.avi", 1, 1, "film_Qorvan.avi", 1 },
        { "film.avi", 3 * 1024, 1, "film_Qorvan.avi", 3 },
        { "film.avi", 11 * 1024 + 1, 1, "film_Qorvan.avi", 12 },
        { "film.avi", 100 * 1024, 1, "film_Qorvan.avi", 100 },
        { "archive.gz", 5000, 1, "archiv_Qorvan..gz", 5 },
        { "README", 5000, 1, "RE_Qorvan.DME", 5 },
        { "page.html", 5000, 1, "page._Qorvan.tml", 5 },
        { "x.001.avi", 5000, 1, "x.001_Qorvan.avi", 5 },
        { "\xC3\xA9t\xC3\xA9.\xC3\xA9t\xC3\xA9", 5000, 1, "\xC3\xA9t\xC3\xA9_Qorvan.\xC3\xA9t\xC3\xA9", 5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directory(dir_);
        const std::string source = MakeSet(c.name, c.length, c.kb);
        // The first part is named from the output's stem, such as film.001 or page..001.
        const std::string base = std::string(c.output).substr(0, std::string(c.output).find("_Qorvan."));
        const std::string first = base + ".001";

        const SetInfo info = CheckSet(Path(first));
        EXPECT_EQ(info.partCount, c.parts);
        EXPECT_EQ(info.outputPath, Path(c.output));
        // The size announced is that of the data alone; the header in the first part is not
        // counted.
        EXPECT_EQ(info.outputSize, c.length);

        RecordingHost host;
        JoinFiles(Path(first), host);
        EXPECT_EQ(Read(c.output), source);
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, kDone);
        EXPECT_EQ(host.messages[0].title, kTitle);
        // The host's event pump runs at least once per part copied.
        EXPECT_GE(host.pumps, c.parts);
        // The parts, their side file and the output.
        EXPECT_EQ(Snapshot().size(), static_cast<std::size_t>(c.parts) + 2) << "no temporary file left";
    }
}

TEST_F(JoinTest, HeaderIsReadFromTheSelectedFileAndPartsFromTheirNames)
{
    const std::string source = MakeSet("film.avi", 3000, 1);
    // film_001 holds the same bytes as film.001. Cut by four characters, its name still gives the
    // stem film, so film.002 onward and film_Qorvan.avi are found.
    std::filesystem::copy_file(Path("film.001"), Path("film_001"));
    RecordingHost host;
    JoinFiles(Path("film_001"), host);
    EXPECT_EQ(Read("film_Qorvan.avi"), source);
}

TEST_F(JoinTest, BlankExtensionFieldGivesANameEndingInThePoint)
{
    // The first eight bytes are the header: five for the extension, padded with blanks, then a
    // three-digit part count.
    Write("x.001", "     001data");
    RecordingHost host;
    // Blanks are no extension our split writes: the set reads both ways,
    // and is joined as ours when the user says so.
    const auto unasked = Snapshot();
    // Without the header option, the blank extension is refused and nothing is written.
    EXPECT_THROW(JoinFiles(Path("x.001"), host), EngineError);
    EXPECT_EQ(Snapshot(), unasked);
    // NameKept tells whether this file system keeps a name that ends in a point.
    if (NameKept("x_Qorvan.")) {
        JoinFiles(Path("x.001"), host, { .header = true });
        EXPECT_EQ(Read("x_Qorvan."), "data");
        return;
    }
    // Windows would drop the point and write x_Qorvan: refused, and
    // nothing written.
    const auto before = Snapshot();
    EXPECT_THROW(JoinFiles(Path("x.001"), host, { .header = true }), EngineError);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(JoinTest, ReplacesALongerExistingOutput)
{
    const std::string source = MakeSet("film.avi", 3000, 1);
    // The older output is far longer than the 3000 bytes joined, so any of its tail left behind
    // would show in the comparison.
    Write("film_Qorvan.avi", RandomBytes(100000, 1));
    RecordingHost host;
    JoinFiles(Path("film.001"), host);
    EXPECT_EQ(Read("film_Qorvan.avi"), source);
}

TEST_F(JoinTest, DamagedOrIncompleteSetsAreRefused)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* what;
        std::function<void()> damage;
        ErrorKind kind;
        const char* mentions;
    };
    // Each case damages a fresh four-part set. The header cases rewrite its first eight bytes,
    // keeping the data after them. mentions holds text as the message prints it, with \x1B for an
    // escape byte.
    const Case cases[] = {
        { "a missing part", [&] { fs::remove(Path("film.003")); }, ErrorKind::FileNotFound, "film.003" },
        { "a truncated middle part", [&] { fs::resize_file(Path("film.002"), 1000); }, ErrorKind::DamagedSet,
          "film.002" },
        { "an empty last part", [&] { fs::resize_file(Path("film.004"), 0); }, ErrorKind::DamagedSet, "film.004" },
        { "a last part longer than a part", [&] { fs::resize_file(Path("film.004"), 1025); }, ErrorKind::DamagedSet,
          "film.004" },
        { "a first part shorter than the header", [&] { fs::resize_file(Path("film.001"), 7); }, ErrorKind::DamagedSet,
          "film.001" },
        { "a first part of header only", [&] { fs::resize_file(Path("film.001"), 8); }, ErrorKind::DamagedSet,
          "film.001" },
        { "a lone first part of header only",
          [&] {
              Write("film.001", "avi  001");
              for (const char* k : { "film.002", "film.003", "film.004" })
                  fs::remove(Path(k));
          },
          ErrorKind::DamagedSet, "film.001" },
        { "a count of 000", [&] { Write("film.001", "avi  000" + Read("film.001").substr(8)); },
          ErrorKind::TypeMismatch, "000" },
        { "a count that is no number", [&] { Write("film.001", "avi  x4 " + Read("film.001").substr(8)); },
          ErrorKind::TypeMismatch, "x4" },
        { "more parts announced than present",
          [&] {
              Write("film.001", "avi  005" + Read("film.001").substr(8));
              // Padding film.004 to a full 1024 bytes makes the first four parts look whole, so
              // the refusal points at the absent film.005.
              fs::resize_file(Path("film.004"), 1024);
          },
          ErrorKind::FileNotFound, "film.005" },
        { "an extension that leaves the folder", [&] { Write("film.001", "/.   004" + Read("film.001").substr(8)); },
          ErrorKind::DamagedSet, "/." },
        { "a count holding an escape sequence",
          [&] { Write("film.001", std::string("avi  \x1B[2") + Read("film.001").substr(8)); }, ErrorKind::TypeMismatch,
          "\\x1B[2" },
        { "an extension holding control characters",
          [&] { Write("film.001", std::string("a\x1B\x9D  004") + Read("film.001").substr(8)); }, ErrorKind::DamagedSet,
          "a\\x1B\\x9D" },
        { "a part that is a folder",
          [&] {
              fs::remove(Path("film.002"));
              fs::create_directory(Path("film.002"));
          },
          ErrorKind::DamagedSet, "film.002" },
        { "an output name held by a folder", [&] { fs::create_directory(Path("film_Qorvan.avi")); },
          ErrorKind::InvalidArgument, "film_Qorvan.avi" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        MakeSet("film.avi", 3 * 1024 + 500, 1); // 1024+8, 1024, 1024, 500
        c.damage();
        ExpectRefused("film.001", c.kind, c.mentions);
        // The output must not appear as a file; in the last case the folder holding its name
        // stays.
        EXPECT_FALSE(Exists("film_Qorvan.avi") && !fs::is_directory(Path("film_Qorvan.avi")));
    }
}

TEST_F(JoinTest, NamesRefusedUpFront)
{
    Write("001", "avi  001data");
    ExpectRefused("001", ErrorKind::InvalidArgument, "001");
    ExpectRefused("absent.001", ErrorKind::FileNotFound, "absent.001");
    // x...x_Qorvan.avi would not fit where x...x.001 does: refused before
    // anything is copied.
    const std::string longName = std::string(247, 'x') + ".001";
    Write(longName, "avi  001data");
    ExpectRefused(longName, ErrorKind::InvalidArgument, "_Qorvan.avi");
}

TEST_F(JoinTest, ExistingOutputSurvivesAFailedJoin)
{
    namespace fs = std::filesystem;
    MakeSet("film.avi", 3 * 1024 + 500, 1);
    Write("film_Qorvan.avi", "precious");

    // Refused before the copy.
    fs::remove(Path("film.003"));
    ExpectRefused("film.001", ErrorKind::FileNotFound, "film.003");
    // The refusal comes before the copy, so the existing output keeps its contents.
    EXPECT_EQ(Read("film_Qorvan.avi"), "precious");

    // Failing in the middle of the copy.
    MakeSet("film.avi", 3 * 1024 + 500, 1);
    const auto before = Snapshot();
    // Pump 1 comes before the helper copies the whole set: a part cut
    // short meanwhile stops the copy when it gets there.
    for (const char* cut : { "film.002", "film.004" }) {
        RecordingHost host;
        host.onPump = [&](int pump) {
            if (pump == 1)
                fs::resize_file(Path(cut), 100);
        };
        EXPECT_THROW(JoinFiles(Path("film.001"), host), EngineError);
        auto now = Snapshot();
        now.erase(cut);
        auto expected = before;
        expected.erase(cut);
        EXPECT_EQ(now, expected) << "no partial output, nothing else touched";
        EXPECT_TRUE(host.messages.empty());
        MakeSet("film.avi", 3 * 1024 + 500, 1);
    }
}

TEST_F(JoinTest, NestedOperationsOnTheSameFilesAreRefused)
{
    const std::string source = RandomBytes(5000, 21);
    Write("film.avi", source);
    Write("autre.avi", "another file");

    // Started from the event pump of a running split or join, as a window could.
    struct Nested {
        const char* what;
        std::function<void(EngineHost&)> run;
        bool refusedInSplit;
        bool refusedInJoin;
    };
    // Each flag says whether the run is refused as Busy while the outer split or join runs. Only a
    // run touching the outer run's files is refused, so another file is never refused.
    const Nested nested[] = {
        { "split of the same source", [&](EngineHost& h) { SplitFile(Path("film.avi"), 2, h); }, true, true },
        { "join of the set", [&](EngineHost& h) { JoinFiles(Path("film.001"), h); }, true, true },
        { "split of the join's output", [&](EngineHost& h) { SplitFile(Path("film_Qorvan.avi"), 1, h); }, false, true },
        { "split of another file", [&](EngineHost& h) { SplitFile(Path("autre.avi"), 1, h); }, false, false },
    };
    for (bool outerIsJoin : { false, true }) {
        for (const auto& n : nested) {
            SCOPED_TRACE(testing::Message() << (outerIsJoin ? "join, " : "split, ") << n.what);
            RecordingHost outer;
            if (outerIsJoin) {
                RecordingHost quiet;
                SplitFile(Path("film.avi"), 1, quiet);
                // The outer join then has an older output to replace while the nested run is
                // attempted.
                Write("film_Qorvan.avi", "older output");
            }
            std::string nestedError;
            // Pump 2 falls in the middle of the outer run, while its files are held.
            outer.onPump = [&](int pump) {
                if (pump != 2)
                    return;
                RecordingHost inner;
                try {
                    n.run(inner);
                } catch (const EngineError& e) {
                    EXPECT_EQ(e.kind(), ErrorKind::Busy) << e.what();
                    nestedError = e.what();
                }
            };
            if (outerIsJoin)
                JoinFiles(Path("film.001"), outer);
            else
                SplitFile(Path("film.avi"), 1, outer);
            // A nested run that was allowed must finish without any error; a refused one must
            // throw, and only with Busy.
            EXPECT_EQ(!nestedError.empty(), outerIsJoin ? n.refusedInJoin : n.refusedInSplit) << nestedError;
            EXPECT_EQ(outer.messages.size(), 1u);
            if (outerIsJoin) {
                EXPECT_EQ(Read("film_Qorvan.avi"), source);
            }
            // Rejoining from the set shows that the parts the outer run left are whole, whether or
            // not the nested run was allowed.
            RecordingHost quiet;
            std::filesystem::remove(Path("film_Qorvan.avi"));
            JoinFiles(Path("film.001"), quiet);
            EXPECT_EQ(Read("film_Qorvan.avi"), source) << "the set came out right";
        }
    }
}
