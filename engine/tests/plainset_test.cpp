// SPDX-License-Identifier: MIT
// Sets of other programs: plain numbered parts without our header, the
// side files other tools write beside them, and the plain sets we write.
#include "sidefiles/checksumlist.h"
#include "checksums/digest.h"
#include "engine_fixture.h"
#include <fonctions/fonctions.h>
#include "platform/namecase.h"
#include <fonctions/partset.h>
#include "recording_host.h"
#include "sidefiles/sfv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace Fonctions;
namespace fs = std::filesystem;

namespace {

// Hex of the digest of bytes taken in one pass, used to write lists as other tools write them.
std::string HexOf(Digest::Algorithm algorithm, const std::string& bytes)
{
    Digest digest(algorithm);
    digest.Update(bytes.data(), bytes.size());
    return Digest::Hex(digest.Final());
}

// The fixture cuts parts of 1024 bytes; source_ keeps the bytes of the last set it made, and joins
// are compared against it.
class PlainSetTest : public EngineFixture {
protected:
    static constexpr std::size_t kPart = 1024;

    // film.avi of 3 KB + 500 bytes cut as other programs cut it:
    // film.avi.001 .. film.avi.004, no header. No source left beside them.
    std::string MakePlainSet(std::uint32_t seed = 7)
    {
        // 3 * 1024 + 500 = 3572 bytes, which gives four parts: three full ones and a last part of
        // 500.
        source_ = RandomBytes(3 * kPart + 500, seed);
        // The loop runs while k * kPart is still inside the source; substr clamps the last part to
        // the 500 bytes that remain.
        for (std::size_t k = 0; k * kPart < source_.size(); ++k)
            Write(PartName(static_cast<int>(k + 1)), source_.substr(k * kPart, kPart));
        return source_;
    }

    // Part names take their numbers from PartSuffix, as in film.avi.001.
    static std::string PartName(int k) { return "film.avi" + PartSuffix(k); }

    std::string Part(int k) const { return Read(PartName(k)); }

    // "<digest>  <name>" lines, as md5sum and the others write them.
    void WriteList(const std::string& extension, Digest::Algorithm algorithm, bool perPart)
    {
        std::string text;
        // perPart lists each of the four parts MakePlainSet writes, by name; otherwise the list
        // holds a single line for the whole source under film.avi.
        if (perPart)
            for (int k = 1; k <= 4; ++k)
                text += HexOf(algorithm, Part(k)) + "  " + PartName(k) + "\n";
        else
            text = HexOf(algorithm, source_) + "  film.avi\n";
        Write("film.avi." + extension, text);
    }

    void WriteSfv(bool perPart)
    {
        // A leading ";" comment line and CR LF line ends, as SFV files carry them.
        std::string text = "; made by another tool\r\n";
        if (perPart)
            for (int k = 1; k <= 4; ++k)
                text += PartName(k) + " " + Sfv::Hex(Crc(Part(k))) + "\r\n";
        else
            text += "film.avi " + Sfv::Hex(Crc(source_)) + "\r\n";
        Write("film.avi.sfv", text);
    }

    void WriteCrcFile()
    {
        // key=value lines with the whole file's name, size and CRC.
        Write("film.avi.crc",
              "filename=film.avi\nsize=" + std::to_string(source_.size()) + "\ncrc32=" + Sfv::Hex(Crc(source_)) + "\n");
    }

    static std::uint32_t Crc(const std::string& bytes)
    {
        Digest digest(Digest::Algorithm::Crc32);
        digest.Update(bytes.data(), bytes.size());
        const auto d = digest.Final();
        // The four bytes of the CRC-32 digest are read big-endian into one number, the form
        // Sfv::Hex prints.
        return std::uint32_t{ d[0] } << 24 | std::uint32_t{ d[1] } << 16 | std::uint32_t{ d[2] } << 8 | d[3];
    }

    void Flip(const std::string& name, std::size_t at)
    {
        std::string bytes = Read(name);
        // XOR with 0x20 always changes the byte, so the part's digest no longer matches while its
        // length stays the same.
        bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
        Write(name, bytes);
    }

    std::string source_;
};

} // namespace

// The hex of "abc" is compared with a fixed value for each algorithm.
TEST(DigestTest, KnownValues)
{
    const std::string abc = "abc";
    EXPECT_EQ(HexOf(Digest::Algorithm::Crc32, abc), "352441c2");
    EXPECT_EQ(HexOf(Digest::Algorithm::Md5, abc), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(HexOf(Digest::Algorithm::Sha1, abc), "a9993e364706816aba3e25717850c26c9cd0d89d");
    EXPECT_EQ(HexOf(Digest::Algorithm::Sha256, abc),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(HexOf(Digest::Algorithm::Sha512, abc),
              "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
              "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f");
    // Fed in pieces, the same.
    Digest split(Digest::Algorithm::Sha256);
    split.Update("a", 1);
    split.Update("bc", 2);
    // Updating in two pieces must give the same digest as a single pass.
    EXPECT_EQ(Digest::Hex(split.Final()), HexOf(Digest::Algorithm::Sha256, abc));
}

TEST(ChecksumListTest, ReadingRules)
{
    const std::string md5(32, 'a');
    const std::string p = "x.md5";
    // Text and binary mode, the tagged form, an escaped name, a directory,
    // CR LF, comments and blank lines.
    Digest::Algorithm md5Kind = Digest::Algorithm::Md5;
    // Text mode, binary mode with "*", the tagged form, a line that starts with a backslash and
    // escapes its name, a path with directories, CR LF, a comment and a blank line, all in one
    // list.
    const auto sums =
        ChecksumList::Parse(md5 + "  film.001\n" + md5 + " *film.002\r\n\n# note\n" + "MD5 (film.003) = " + md5 +
                                "\n\\" + md5 + "  back\\\\slash\\nname\n" + md5 + "  /tmp/envoi/film.004\n",
                            md5Kind, p);
    std::vector<std::string> names;
    for (const auto& entry : sums)
        names.push_back(entry.first);
    // The names come back sorted, without the "*" marker or the directory, and with the escaped
    // name unescaped.
    EXPECT_EQ(names, (std::vector<std::string>{ "back\\slash\nname", "film.001", "film.002", "film.003", "film.004" }));
    // Thirty-two 'a' digits decode to sixteen 0xAA bytes.
    EXPECT_EQ(sums.at("film.001"), std::vector<unsigned char>(16, 0xAA));

    struct Bad {
        const char* what;
        std::string text;
    };
    // Each text must throw DamagedSet naming the list's path; "./film.001" counts as the same name
    // as "film.001".
    const Bad bad[] = {
        { "a digest of another length", std::string(40, 'a') + "  film.001\n" },
        { "not hex", std::string(31, 'a') + "g  film.001\n" },
        { "one blank only", md5 + " film.001\n" },
        { "no name", md5 + "  \n" },
        { "a name twice", md5 + "  film.001\n" + md5 + "  ./film.001\n" },
        { "a bad escape", "\\" + md5 + "  film\\q\n" },
        { "a digest we do not know", "TIGER (film.001) = " + std::string(48, 'a') + "\n" },
        { "two kinds of digest", md5 + "  film.001\nSHA256 (film.002) = " + std::string(64, 'a') + "\n" },
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.what);
        try {
            Digest::Algorithm kind = Digest::Algorithm::Md5;
            ChecksumList::Parse(b.text, kind, p);
            // Reached only when Parse returned, which fails the case.
            ADD_FAILURE() << "read";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DamagedSet);
            EXPECT_NE(std::string(e.what()).find("x.md5"), std::string::npos);
        }
    }

    // Keys match in any letter case, hex digits in either case, and CR LF is accepted.
    const auto whole = ChecksumList::ParseCrcFile("FileName=film.avi\r\nSIZE=3572\r\ncrc32=0a1B2c3D\r\n", p);
    EXPECT_EQ(whole.name, "film.avi");
    EXPECT_EQ(whole.size, 3572u);
    EXPECT_EQ(whole.crc, 0x0A1B2C3Du);
    // Refused: no filename, no crc32, a CRC of three digits, a size that is not a number, and a
    // key given twice.
    for (const std::string text :
         { "filename=film.avi\n", "crc32=00000000\n", "filename=a\ncrc32=123\n",
           "filename=a\nsize=12x\ncrc32=00000000\n", "filename=a\nfilename=b\ncrc32=00000000\n" })
        EXPECT_THROW(ChecksumList::ParseCrcFile(text, p), EngineError) << text;
}

TEST(ChecksumListTest, ListTextAsEditorsAndWindowsToolsSaveIt)
{
    const std::string p = "x.sfv";
    // The UTF-16 forms are built from an ASCII line: little pairs each byte with a zero after it,
    // big with a zero before it.
    const std::string text = "film.avi.001 0A1B2C3D\r\n";
    std::string little, big;
    for (char c : text) {
        little += std::string{ c, '\0' };
        big += std::string{ '\0', c };
    }
    // ListText drops a UTF-8 BOM and turns UTF-16 with either BOM into UTF-8.
    EXPECT_EQ(ChecksumList::ListText("\xEF\xBB\xBF" + text, p), text);
    EXPECT_EQ(ChecksumList::ListText("\xFF\xFE" + little, p), text);
    EXPECT_EQ(ChecksumList::ListText("\xFE\xFF" + big, p), text);
    // Even with no BOM, a zero byte after each ASCII character is read as UTF-16 little-endian.
    EXPECT_EQ(ChecksumList::ListText(little, p), text) << "no mark, ASCII names";
    // A surrogate pair becomes one four-byte UTF-8 sequence.
    EXPECT_EQ(ChecksumList::ListText(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), p), "\xF0\x9F\x98\x80")
        << "a pair of surrogates";
    // An unfinished surrogate, and an odd number of bytes after the BOM, must throw with "UTF-16"
    // in the message.
    for (const std::string& bad : { std::string("\xFF\xFE\x00\xD8", 4),
                                    std::string("\xFF\xFE"
                                                "a",
                                                3) }) {
        try {
            ChecksumList::ListText(bad, p);
            ADD_FAILURE() << "read";
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find("UTF-16"), std::string::npos) << e.what();
        }
    }
}

TEST_F(PlainSetTest, RecognisedOnlyWithoutAValidHeader)
{
    MakePlainSet();
    auto found = FindPlainSet(Path("film.avi.001"));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->partCount, 4);
    EXPECT_EQ(found->size, source_.size());
    EXPECT_EQ(found->outputPath, Path("film.avi"));
    // No part begins like one of our headers, so there is no damaged header to report.
    EXPECT_TRUE(found->damagedHeader.empty());

    // The file it was cut from is never replaced.
    Write("film.avi", "older");
    // With film.avi taken, the output moves to film_Qorvan.avi, and the file that was there stays
    // as it is.
    EXPECT_EQ(FindPlainSet(Path("film.avi.001"))->outputPath, Path("film_Qorvan.avi"));

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each change breaks something a plain set needs: parts numbered without a gap, every part but
    // the last as long as the first, a last part no longer than the first, and regular files only.
    const Case notPlain[] = {
        { "a gap", [&] { fs::remove(Path(PartName(3))); } },
        { "a middle part short", [&] { Write(PartName(2), Part(2).substr(1)); } },
        { "the last part longer than the first", [&] { Write(PartName(4), Part(4) + std::string(600, 'x')); } },
        { "a part that is a folder",
          [&] {
              fs::remove(Path(PartName(2)));
              fs::create_directory(Path(PartName(2)));
          } },
    };
    for (const auto& c : notPlain) {
        SCOPED_TRACE(c.what);
        // Reset comes before MakePlainSet so that each case starts from a fresh folder.
        Reset();
        MakePlainSet();
        c.change();
        EXPECT_FALSE(FindPlainSet(Path("film.avi.001")));
    }
    // A header of ours over parts of one size is no proof: the lengths
    // of our sets put part 1's header on top of a full part.
    Reset();
    MakePlainSet();
    // Part 1 begins with bytes laid out like our header for four parts, yet the set is still found
    // as plain: in our layout part 1 would be eight bytes longer than the others.
    Write(PartName(1), "avi  004" + Part(1).substr(8));
    EXPECT_TRUE(FindPlainSet(Path("film.avi.001")));
    Reset();
    // A lone part 2 with no part 1, and a name that is nothing but a suffix, are not sets.
    Write("film.avi.002", "x");
    EXPECT_FALSE(FindPlainSet(Path("film.avi.002")));
    EXPECT_FALSE(FindPlainSet(Path(".001")));
}

TEST_F(PlainSetTest, DamagedHeaderOfOursIsToldNeverJoinedUnasked)
{
    // One of our sets of two parts whose count field was damaged.
    const std::string source = RandomBytes(1500, 3);
    Write("film.avi", source);
    RecordingHost host;
    // Without a side file, only the header tells that this set is ours.
    SplitFile(Path("film.avi"), 1, host, { .writeSideFile = false });
    fs::remove(Path("film.avi"));
    std::string first = Read("film.001");
    // Byte 6 lies among the count's digits, so the header reads "avi  0x2" and its count no longer
    // parses.
    first[6] = 'x';
    Write("film.001", first);

    const auto found = FindPlainSet(Path("film.001"));
    ASSERT_TRUE(found);
    // damagedHeader carries the header text so it can be shown to the user; the output name is the
    // part's name without ".001".
    EXPECT_EQ(found->damagedHeader, "avi  0x2");
    EXPECT_EQ(found->outputPath, Path("film"));
    const auto before = Snapshot();
    // A join left unasked must throw, and the folder's snapshot must be the same before and after.
    EXPECT_THROW(JoinFiles(Path("film.001"), host), EngineError);
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(PlainSetTest, JoinTableOfSetsAndSideFiles)
{
    using A = Digest::Algorithm;
    struct Side {
        const char* what;
        std::function<void()> write;
        bool perPart;
    };
    // Each side file a tool may leave, marked by whether it lists the parts or the whole file.
    const Side sides[] = {
        { "no side file", [] {}, false },
        { "SFV per part", [this] { WriteSfv(true); }, true },
        { "SFV of the whole file", [this] { WriteSfv(false); }, false },
        { "MD5 per part", [this] { WriteList("md5", A::Md5, true); }, true },
        { "SHA-1 of the whole file", [this] { WriteList("sha1", A::Sha1, false); }, false },
        { "SHA-256 per part", [this] { WriteList("sha256", A::Sha256, true); }, true },
        { "SHA-512 of the whole file", [this] { WriteList("sha512", A::Sha512, false); }, false },
        { ".crc of the whole file", [this] { WriteCrcFile(); }, false },
    };
    struct Damage {
        const char* what;
        std::function<void()> apply;
        const char* named; // the refusal names it; nullptr: joined exactly
        bool needsSideFile;
    };
    // named is the part the refusal must name; needsSideFile marks damage that only a digest can
    // reveal.
    const Damage damages[] = {
        { "sound", [] {}, nullptr, false },
        { "a middle part missing", [this] { fs::remove(Path(PartName(2))); }, "film.avi.002", false },
        { "a middle part short", [this] { Write(PartName(3), Part(3).substr(0, 1000)); }, "film.avi.003", false },
        { "a byte flipped in a middle part", [this] { Flip(PartName(3), 517); }, "film.avi.003", true },
    };
    for (const auto& side : sides) {
        for (const auto& damage : damages) {
            // A flipped byte keeps the part's length, so without a side file the join would
            // succeed; that pairing is skipped.
            if (damage.needsSideFile && std::string(side.what) == "no side file")
                continue; // nothing can tell
            SCOPED_TRACE(std::string(side.what) + ", " + damage.what);
            Reset();
            MakePlainSet();
            side.write();
            damage.apply();
            const auto before = Snapshot();
            RecordingHost host;
            try {
                JoinFiles(Path("film.avi.001"), host, { .plain = true });
                EXPECT_EQ(damage.named, nullptr) << "joined";
                EXPECT_EQ(Read("film.avi"), source_);
                auto after = Snapshot();
                // The join may add film.avi and nothing else; the parts and side files stay.
                after.erase("film.avi");
                EXPECT_TRUE(after == before);
                // A join that succeeds reports exactly one message to the host.
                ASSERT_EQ(host.messages.size(), 1u);
            } catch (const EngineError& e) {
                ASSERT_NE(damage.named, nullptr) << e.what();
                // A whole-file sum cannot say which part.
                const bool whole = damage.needsSideFile && !side.perPart;
                const std::string want = whole ? "fichier entier" : damage.named;
                EXPECT_NE(std::string(e.what()).find(want), std::string::npos) << e.what();
                EXPECT_TRUE(Snapshot() == before) << "nothing left behind";
                // A refused join reports no message.
                EXPECT_TRUE(host.messages.empty());
            }
        }
    }
}

TEST_F(PlainSetTest, WithoutPlainRefusedAsEverOursWithPlainRefused)
{
    MakePlainSet();
    const auto before = Snapshot();
    RecordingHost host;
    try {
        // Without the plain option, a set that has no header of ours is refused as TypeMismatch.
        JoinFiles(Path("film.avi.001"), host);
        ADD_FAILURE() << "joined unasked";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::TypeMismatch);
    }
    EXPECT_TRUE(Snapshot() == before);

    // One of our sets asked to be joined plain: its side file proves it
    // ours, and --plain never strips a header, so it is refused.
    Reset();
    const std::string source = RandomBytes(2500, 9);
    Write("film.avi", source);
    // Our split writes a side file by default, and that side file is what makes the plain join
    // refuse the set.
    SplitFile(Path("film.avi"), 1, host);
    const auto ours = Snapshot();
    EXPECT_THROW(JoinFiles(Path("film.001"), host, { .plain = true }), EngineError);
    EXPECT_TRUE(Snapshot() == ours);
    // Joined the usual way, the output goes to film_Qorvan.avi because film.avi still exists.
    JoinFiles(Path("film.001"), host);
    EXPECT_EQ(Read("film_Qorvan.avi"), source);
}

// A text or a table cut by another program may hold three digits where our
// count goes ("Name;117", "abcde042"): asked plain, it is read plain,
// whichever part is named. Only a header with its separator blanks, as our
// split writes it, makes a set ours.
TEST_F(PlainSetTest, DigitsAtTheCountsPlaceByChanceStayPlain)
{
    const auto makeSet = [this] {
        MakePlainSet();
        // Eight bytes of each of the first two parts are replaced by text with digits where our
        // count would go, but with no two blanks after them; source_ is rebuilt from the parts so
        // comparisons see the changed bytes.
        Write(PartName(1), "Name;117" + Part(1).substr(8));
        Write(PartName(2), "abcde042" + Part(2).substr(8));
        source_ = Part(1) + Part(2) + Part(3) + Part(4);
    };
    for (const int named : { 1, 2 }) {
        SCOPED_TRACE(PartName(named));
        Reset();
        makeSet();
        RecordingHost host;
        // Whichever part is named, the set is taken as plain, its check finds no problem, and the
        // join gives the same bytes.
        const SetVerification v = VerifySet(Path(PartName(named)), host, { .plain = true });
        EXPECT_TRUE(v.plainSet);
        EXPECT_TRUE(v.problems.empty());
        JoinFiles(Path(PartName(named)), host, { .plain = true });
        EXPECT_EQ(Read("film.avi"), source_);
    }
    // Unasked, such a set is offered plain: read as ours, it is not whole.
    Reset();
    makeSet();
    // Unasked, FindPlainSet offers it as plain with all four parts, and reports no damaged header.
    const auto found = FindPlainSet(Path(PartName(1)));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->partCount, 4);
    EXPECT_TRUE(found->damagedHeader.empty());

    // One of our sets whose second separator blank is lost still reads as
    // ours, so it is not offered plain; it joins the designed way.
    Reset();
    const std::string ours = RandomBytes(2500, 9);
    Write("film.avi", ours);
    RecordingHost host;
    SplitFile(Path("film.avi"), 1, host, { .writeSideFile = false });
    std::string first = Read("film.001");
    // Byte 4 is the second separator byte, which decoding never looks at, so the set still reads
    // as ours.
    first[4] = 'x';
    Write("film.001", first);
    EXPECT_FALSE(FindPlainSet(Path("film.001")));
    JoinFiles(Path("film.001"), host);
    EXPECT_EQ(Read("film_Qorvan.avi"), ours);

    // One of our sets asked plain from its second part: the refusal names
    // its first part, as unasked.
    Reset();
    Write("film.avi", ours);
    SplitFile(Path("film.avi"), 1, host);
    try {
        // Asked plain from part 2, the refusal still names film.001.
        JoinFiles(Path("film.002"), host, { .plain = true });
        ADD_FAILURE() << "joined from its second part";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("film.001"), std::string::npos) << e.what();
    }
}

TEST_F(PlainSetTest, PartRenamedDuringTheJoinIsJoinedExactlyOrRefused)
{
    MakePlainSet();
    WriteList("sha256", Digest::Algorithm::Sha256, true);
    const auto before = Snapshot();
    RecordingHost host;
    // Windows may refuse to rename a part the join holds open: then
    // nothing was renamed, which is fine too.
    bool renamed = false;
    // The host calls onPump with a running count; at pump 1 part 3 is renamed away in the middle
    // of the join, and renamed records whether the rename took place.
    host.onPump = [&](int pump) {
        std::error_code ec;
        if (pump == 1)
            fs::rename(Path(PartName(3)), Path("ailleurs"), ec);
        renamed = renamed || (pump == 1 && !ec);
    };
    try {
        JoinFiles(Path("film.avi.001"), host, { .plain = true });
        EXPECT_EQ(Read("film.avi"), source_);
    } catch (const EngineError& e) {
        // A join that notices the rename must name film.avi.003 and leave no output.
        EXPECT_NE(std::string(e.what()).find("film.avi.003"), std::string::npos) << e.what();
        EXPECT_FALSE(Exists("film.avi"));
    }
    if (renamed)
        fs::rename(Path("ailleurs"), Path(PartName(3)));
    auto after = Snapshot();
    after.erase("film.avi");
    EXPECT_TRUE(after == before);
}

// The join chose film.avi because the name was free; another program
// writes a file of that name before the join puts its own there: while
// the parts are copied, or between the commit's look and its rename.
TEST_F(PlainSetTest, AFileThatTakesTheFreeNameMeanwhileIsNeverReplaced)
{
    const std::string theirs = "written meanwhile by another program";
    // "copy" writes the other file through onPump while the parts are copied; "key" writes it
    // through commitStep when the commit reaches the step of that name.
    const char* steps[] = { "copy", "key" };
    for (const std::string step : steps) {
        SCOPED_TRACE(step);
        Reset();
        MakePlainSet();
        auto expected = Snapshot();
        expected["film.avi"] = theirs;
        RecordingHost host;
        const auto putTheirs = [&] {
            // The file is written only when absent, so a hook called more than once writes it
            // once.
            if (!Exists("film.avi"))
                Write("film.avi", theirs);
        };
        JoinOptions options{ .plain = true };
        if (step == "copy")
            host.onPump = [&](int pump) {
                if (pump == 1)
                    putTheirs();
            };
        else
            options.environment.commitStep = [&](const std::string& s) {
                if (s == step)
                    putTheirs();
            };
        try {
            JoinFiles(Path("film.avi.001"), host, options);
            ADD_FAILURE() << "joined over the other file";
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find("film.avi"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("gardé"), std::string::npos) << e.what();
        }
        // expected is the folder as it was plus the other program's file, left untouched.
        EXPECT_TRUE(Snapshot() == expected);
    }
}

TEST_F(PlainSetTest, SideFilesThatAreNotTheSetsAreRefused)
{
    struct Case {
        const char* what;
        std::function<void()> write;
        const char* named;
    };
    // Each list fails to match the set; the refusal must name the first part left out, the list
    // itself, the other file, or the whole file.
    const Case cases[] = {
        { "a list of some parts only",
          [this] { Write("film.avi.md5", HexOf(Digest::Algorithm::Md5, Part(1)) + "  film.avi.001\n"); },
          "film.avi.002" },
        { "a list of other files",
          [this] { Write("film.avi.sha1", HexOf(Digest::Algorithm::Sha1, "x") + "  autre\n"); }, "film.avi.sha1" },
        { "a .crc of another file", [this] { Write("film.avi.crc", "filename=autre.avi\ncrc32=00000000\n"); },
          "autre.avi" },
        { "a .crc of another size", [this] { Write("film.avi.crc", "filename=film.avi\nsize=10\ncrc32=00000000\n"); },
          "fichier entier" },
        { "an unreadable list", [this] { Write("film.avi.sha512", "garbage\n"); }, "film.avi.sha512" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        MakePlainSet();
        c.write();
        const auto before = Snapshot();
        RecordingHost host;
        try {
            JoinFiles(Path("film.avi.001"), host, { .plain = true });
            ADD_FAILURE() << "joined";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DamagedSet);
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        // VerifySet refuses the same lists by throwing rather than by returning problems.
        EXPECT_THROW(VerifySet(Path("film.avi.001"), host, { .plain = true }), EngineError);
        EXPECT_TRUE(Snapshot() == before);
    }
}

TEST_F(PlainSetTest, CheckNamesEveryBadPartOrTheWholeFile)
{
    MakePlainSet();
    WriteList("md5", Digest::Algorithm::Md5, true);
    WriteCrcFile();
    // Parts 2 and 4 are damaged; the per-part md5 list and the whole-file .crc both apply, which
    // makes two checks.
    Flip(PartName(2), 5);
    Flip(PartName(4), 0);
    RecordingHost host;
    SetVerification v = VerifySet(Path("film.avi.001"), host, { .plain = true });
    EXPECT_TRUE(v.plainSet);
    EXPECT_EQ(v.checks.size(), 2u);
    std::vector<int> bad;
    for (const auto& p : v.problems)
        bad.push_back(p.part);
    // The problems come out in part order.
    EXPECT_EQ(bad, (std::vector<int>{ 2, 4 }));

    // Only the whole file's sum: the whole file is wrong, no part named.
    fs::remove(Path("film.avi.md5"));
    v = VerifySet(Path("film.avi.001"), host, { .plain = true });
    ASSERT_EQ(v.problems.size(), 1u);
    // With only the whole-file sum left, the problem is put on part 0, and its description carries
    // the whole-file wording.
    EXPECT_EQ(v.problems[0].part, 0);
    EXPECT_NE(v.problems[0].description.find("fichier entier"), std::string::npos);

    // A gap is named without reading anything.
    fs::remove(Path("film.avi.crc"));
    fs::remove(Path(PartName(3)));
    v = VerifySet(Path("film.avi.001"), host, { .plain = true });
    ASSERT_EQ(v.problems.size(), 1u);
    EXPECT_EQ(v.problems[0].part, 3);
    // With part 3 missing and no list left, the gap is reported as part 3 and no side file is
    // used.
    EXPECT_FALSE(v.sideFileUsed);
}

TEST_F(PlainSetTest, PlainSplitWritesPartsForOtherProgramsAndJoinsBack)
{
    const std::string source = RandomBytes(3 * kPart + 500, 11);
    Write("film.avi", source);
    // An older, longer plain set: its parts above the new count go too.
    for (int k = 1; k <= 6; ++k)
        Write(PartName(k), "older");
    RecordingHost host;
    SplitFile(Path("film.avi"), 1, host, { .plain = true });
    std::string joined;
    for (int k = 1; k <= 4; ++k)
        joined += Part(k);
    EXPECT_EQ(joined, source) << "no header: the parts in order are the file";
    EXPECT_FALSE(Exists(PartName(5)));
    EXPECT_FALSE(Exists(PartName(6)));
    // The plain split writes an SFV holding one CRC for each of its four parts.
    const auto crcs = Sfv::Load(Path("film.avi.sfv"));
    ASSERT_TRUE(crcs);
    EXPECT_EQ(crcs->size(), 4u);
    EXPECT_EQ(crcs->at(PartName(2)), Crc(Part(2)));

    JoinFiles(Path("film.avi.001"), host, { .plain = true });
    // film.avi still exists, so the join writes film_Qorvan.avi.
    EXPECT_EQ(Read("film_Qorvan.avi"), source);
    EXPECT_TRUE(VerifySet(Path("film.avi.001"), host, { .plain = true }).problems.empty());

    // A source that begins like our header would come back as one of our sets.
    Reset();
    // A source that begins like our header for three parts is refused, with nothing written.
    Write("film.avi", "avi  003" + source);
    const auto before = Snapshot();
    EXPECT_THROW(SplitFile(Path("film.avi"), 1, host, { .plain = true }), EngineError);
    EXPECT_TRUE(Snapshot() == before);
}

TEST_F(PlainSetTest, CancelledPlainJoinAndSplitLeaveTheFolderAsItWas)
{
    MakePlainSet();
    WriteList("md5", Digest::Algorithm::Md5, true);
    // A file whose name extends a part's name must be left alone by both cancelled operations.
    Write("film.avi.002.older", "kept");
    for (int pump = 1; pump <= 3; ++pump) {
        SCOPED_TRACE(pump);
        const auto before = Snapshot();
        RecordingHost host;
        // The host cancels when its pump count reaches cancelAtPump; pumps 1 to 3 are tried in
        // turn.
        host.cancelAtPump = pump;
        try {
            JoinFiles(Path("film.avi.001"), host, { .plain = true });
            ADD_FAILURE() << "not cancelled";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Cancelled);
        }
        EXPECT_TRUE(Snapshot() == before);

        // film.avi is written for the split and removed at the end of each round, so the next
        // join's snapshot still holds.
        Write("film.avi", source_);
        const auto beforeSplit = Snapshot();
        try {
            // A split cut off over the older plain set must leave its parts and its list as they
            // were.
            SplitFile(Path("film.avi"), 2, host, { .plain = true });
            ADD_FAILURE() << "not cancelled";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Cancelled);
        }
        EXPECT_TRUE(Snapshot() == beforeSplit) << "the older plain set stays whole";
        fs::remove(Path("film.avi"));
    }
}

namespace {

// A set as a tool cut it: the pieces' names and bytes.
struct Shape {
    const char* what;
    int width; // digits of the numbers
    int first; // 0 or 1
    // The size of each piece, in order.
    std::vector<std::size_t> sizes;
};

// Gives "film.avi." and the number padded with zeros to width; a number wider than width keeps all
// its digits, so Numbered(1000, 3) gives film.avi.1000.
std::string Numbered(int number, int width)
{
    std::string digits = std::to_string(number);
    if (digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return "film.avi." + digits;
}

// total / part full pieces, then any remainder: Even(1000, 3500) gives 1000, 1000, 1000 and 500.
std::vector<std::size_t> Even(std::size_t part, std::size_t total)
{
    std::vector<std::size_t> sizes(total / part, part);
    if (total % part)
        sizes.push_back(total % part);
    return sizes;
}

} // namespace

// Every shape that the common tools write, with every kind of list they
// write, joins exactly or is refused with the reason and nothing written;
// never a shorter file said to be verified.
TEST_F(PlainSetTest, ShapesAndListsAsToolsWriteThem)
{
    using A = Digest::Algorithm;
    // The last shape is 1100 pieces of 16 bytes less 5, so the numbers run past 999 to 1100 and
    // the last piece holds 11 bytes.
    const Shape shapes[] = {
        { "split -a 2 --numeric-suffixes=1", 2, 1, Even(1000, 3500) },
        { "split -d, from .000", 3, 0, Even(1000, 3500) },
        { "split -a 4 --numeric-suffixes=1", 4, 1, Even(1000, 3500) },
        { "split -n 4 (the last longer)", 3, 1, { 875, 875, 875, 878 } },
        { "split -C (sizes vary)", 3, 1, { 1000, 990, 1017, 620 } },
        { "1100 volumes past .999", 3, 1, Even(16, 1100 * 16 - 5) },
    };
    struct List {
        const char* what;
        std::function<std::string(const std::vector<std::pair<std::string, std::string>>&)> text;
        const char* name;
    };
    // Joins one line per (name, bytes) pair, each built by the given callable.
    const auto lines = [](const std::vector<std::pair<std::string, std::string>>& parts, auto line) {
        std::string text;
        for (const auto& [name, bytes] : parts)
            text += line(name, bytes);
        return text;
    };
    // The two layouts most tools write: cksfv's and md5sum's.
    const auto sfvText = [&](const auto& p) {
        return lines(p, [](auto& n, auto& b) { return n + " " + Sfv::Hex(Crc(b)) + "\r\n"; });
    };
    const auto md5Text = [&](const auto& p) {
        return lines(p, [](auto& n, auto& b) { return HexOf(A::Md5, b) + "  " + n + "\n"; });
    };
    const List lists[] = {
        { "none", nullptr, nullptr },
        { ".sfv", sfvText, "film.avi.sfv" },
        { ".sfv with folders",
          [&](const auto& p) {
              return lines(p, [](auto& n, auto& b) {
                  // Odd-sized pieces get a Unix directory and even-sized ones a Windows directory,
                  // so one list mixes both kinds.
                  return (b.size() % 2 ? "/srv/envoi/" : "sous\\dossier\\") + n + " " + Sfv::Hex(Crc(b)) + "\n";
              });
          },
          "film.avi.sfv" },
        { ".md5 text", md5Text, "film.avi.md5" },
        { ".md5 binary, BOM",
          [&](const auto& p) {
              return "\xEF\xBB\xBF" + lines(p, [](auto& n, auto& b) { return HexOf(A::Md5, b) + " *" + n + "\n"; });
          },
          "film.avi.md5" },
        { ".sha256 tagged, CRLF",
          [&](const auto& p) {
              return lines(p, [](auto& n, auto& b) { return "SHA256 (" + n + ") = " + HexOf(A::Sha256, b) + "\r\n"; });
          },
          "film.avi.sha256" },
        { "SHA256SUMS among other files",
          [&](const auto& p) {
              return HexOf(A::Sha256, "x") + "  autre.iso\n" +
                  lines(p, [](auto& n, auto& b) { return HexOf(A::Sha256, b) + "  " + n + "\n"; });
          },
          "SHA256SUMS" },
        // Lists under the other names people give them.
        { ".SFV, in capitals", sfvText, "film.avi.SFV" },
        { "film.md5, the name less its extension", md5Text, "film.md5" },
        { "CHECKSUMS, tagged",
          [&](const auto& p) {
              return "# envoi\n" +
                  lines(p, [](auto& n, auto& b) { return "SHA512 (" + n + ") = " + HexOf(A::Sha512, b) + "\n"; });
          },
          "CHECKSUMS" },
        { "md5sums, lower case", md5Text, "md5sums" },
        { ".sfv in UTF-16",
          [&](const auto& p) {
              const std::string ascii = sfvText(p);
              std::string wide = "\xFF\xFE";
              for (char c : ascii)
                  wide += std::string{ c, '\0' };
              return wide;
          },
          "film.avi.sfv" },
    };
    for (const auto& shape : shapes) {
        for (const auto& list : lists) {
            // The longest set takes a list of each layout, not each kind.
            const std::string listKind = list.what;
            // Over 999 pieces, only three lists are tried: none, the SFV with folders, and the
            // tagged SHA-256 list.
            if (shape.sizes.size() > 999 && listKind != "none" && listKind != ".sfv with folders" &&
                listKind != ".sha256 tagged, CRLF")
                continue;
            SCOPED_TRACE(std::string(shape.what) + ", " + list.what);
            Reset();
            std::size_t total = 0;
            for (const auto s : shape.sizes)
                total += s;
            const std::string source = RandomBytes(total, 5);
            std::vector<std::pair<std::string, std::string>> parts;
            for (std::size_t i = 0, at = 0; i < shape.sizes.size(); at += shape.sizes[i++]) {
                parts.emplace_back(Numbered(shape.first + static_cast<int>(i), shape.width),
                                   source.substr(at, shape.sizes[i]));
                Write(parts.back().first, parts.back().second);
            }
            if (list.text)
                Write(list.name, list.text(parts));
            // Of all the pairings, only split -C without a list is expected to be refused.
            const bool refused = !list.text && std::string(shape.what).find("-C") != std::string::npos;
            const auto before = Snapshot();
            RecordingHost host;
            // Any part leads to the set; the second one is given. A piece 0
            // comes first only on a list's word or the user's: given it.
            const bool fromZero = shape.first == 0 && !list.text;
            // For a set that starts at .000 with no list, naming .001 must throw; the join is then
            // made by naming .000.
            if (fromZero) {
                EXPECT_THROW(JoinFiles(Path(parts[1].first), host, { .plain = true }), EngineError);
            }
            const std::string given = Path(parts[fromZero ? 0 : 1].first);
            try {
                JoinFiles(given, host, { .plain = true });
                EXPECT_FALSE(refused) << "joined";
                EXPECT_TRUE(Read("film.avi") == source) << "joined with other bytes";
                // The join records checks exactly when a list was written.
                EXPECT_EQ(host.result.checks.empty(), list.text == nullptr);
            } catch (const EngineError& e) {
                EXPECT_TRUE(refused) << e.what();
                // The refusal must carry the wording for a set with no fixed part size, and write
                // nothing.
                EXPECT_NE(std::string(e.what()).find("pas de taille fixe"), std::string::npos) << e.what();
                EXPECT_TRUE(Snapshot() == before) << "nothing written";
            }
            const SetVerification v = VerifySet(given, host, { .plain = true });
            // VerifySet agrees with the join: it finds problems exactly when the join was refused,
            // and its part count always equals the pieces written.
            EXPECT_EQ(v.problems.empty(), !refused);
            EXPECT_EQ(v.partCount, static_cast<int>(parts.size()));
        }
    }
}

// What used to give a shorter file said to be verified.
TEST_F(PlainSetTest, NoListedPartIsEverLeftOut)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* given;
        const char* words; // nullptr: joined whole
    };
    // Each case starts from the four-part set with its per-part SFV and then changes it; a refusal
    // must contain the case's words.
    const Case cases[] = {
        { "the last part gone, the .sfv naming it", [&] { fs::remove(Path(PartName(4))); }, "film.avi.001",
          "jeu incomplet : la partie 4 est absente" },
        { "a middle part gone, the .sfv naming it", [&] { fs::remove(Path(PartName(2))); }, "film.avi.003",
          "jeu incomplet : la partie 2 est absente" },
        { "a first part .000 given .001",
          [&] {
              // split -d: .000 holds the first piece; the list names it.
              for (int k = 1; k <= 4; ++k)
                  fs::rename(Path(PartName(k)), Path("film.avi.00" + std::to_string(k - 1)));
              // The list gives each share's CRC under the shifted names, so .001 holds the second
              // piece and the join has to begin at .000.
              Write("film.avi.sfv",
                    "film.avi.000 " + Sfv::Hex(Crc(source_.substr(0, kPart))) + "\r\n" + "film.avi.001 " +
                        Sfv::Hex(Crc(source_.substr(kPart, kPart))) + "\r\n" + "film.avi.002 " +
                        Sfv::Hex(Crc(source_.substr(2 * kPart, kPart))) + "\r\n" + "film.avi.003 " +
                        Sfv::Hex(Crc(source_.substr(3 * kPart))) + "\r\n");
          },
          "film.avi.001", nullptr },
        { "an older .000, no list",
          [&] {
              fs::remove(Path("film.avi.sfv"));
              // An older .000 holding part 2's bytes, with no list to place it, leaves the start
              // of the set in doubt, so the join is refused.
              Write("film.avi.000", Part(2));
          },
          "film.avi.001", "donnez" },
        { "an older .000, the list of the set", [&] { Write("film.avi.000", Part(2)); }, "film.avi.002", nullptr },
        { "a stray part after a whole set", [&] { Write("film.avi.005", "older"); }, "film.avi.001", "film.avi.005" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        MakePlainSet();
        WriteSfv(true);
        c.change();
        const auto before = Snapshot();
        RecordingHost host;
        try {
            JoinFiles(Path(c.given), host, { .plain = true });
            EXPECT_EQ(c.words, nullptr) << "joined";
            EXPECT_TRUE(Read("film.avi") == source_);
        } catch (const EngineError& e) {
            ASSERT_NE(c.words, nullptr) << e.what();
            // The expected words are searched in the form Typeset gives them.
            EXPECT_NE(std::string(e.what()).find(Typeset(c.words)), std::string::npos) << e.what();
            EXPECT_TRUE(Snapshot() == before);
        }
        try {
            // VerifySet may throw for a set it cannot place; that is accepted only for cases that
            // expect a refusal.
            const SetVerification v = VerifySet(Path(c.given), host, { .plain = true });
            EXPECT_EQ(v.problems.empty(), c.words == nullptr);
        } catch (const EngineError& e) {
            // A set that cannot be told is refused whole by the check too.
            EXPECT_NE(c.words, nullptr) << e.what();
        }
    }
    // A list that skips a middle part is another set's: the join and the
    // check both refuse it, naming the part it leaves out.
    Reset();
    MakePlainSet();
    // An SFV of the set that leaves out part 2.
    Write("film.avi.sfv",
          "film.avi.001 " + Sfv::Hex(Crc(source_.substr(0, kPart))) + "\r\n" + "film.avi.003 " +
              Sfv::Hex(Crc(source_.substr(2 * kPart, kPart))) + "\r\n" + "film.avi.004 " +
              Sfv::Hex(Crc(source_.substr(3 * kPart))) + "\r\n");
    for (const bool check : { false, true }) {
        RecordingHost host;
        try {
            if (check)
                VerifySet(Path("film.avi.001"), host, { .plain = true });
            else
                JoinFiles(Path("film.avi.001"), host, { .plain = true });
            ADD_FAILURE() << (check ? "checked" : "joined");
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(Typeset("ne liste pas la partie 2")), std::string::npos) << e.what();
        }
    }
    // Neither the join nor the check leaves film.avi behind.
    EXPECT_FALSE(fs::exists(Path("film.avi")));
    // Without a list, the stray part is named as such, not part 4.
    Reset();
    MakePlainSet();
    // With no list, a stray part 5 after a whole set gives one problem, reported on film.avi.005.
    Write("film.avi.005", "older");
    RecordingHost host;
    const SetVerification v = VerifySet(Path("film.avi.001"), host, { .plain = true });
    ASSERT_EQ(v.problems.size(), 1u);
    EXPECT_EQ(SplitPath(v.problems[0].path, true), "film.avi.005") << v.problems[0].description;
    // Named with the rule it breaks; never told to be removed.
    EXPECT_NE(v.problems[0].description.find("seule la dernière partie"), std::string::npos);
    EXPECT_EQ(v.problems[0].description.find("retir"), std::string::npos);
}

TEST_F(PlainSetTest, PlainSplitOverAnOlderSetTakesItsListsAlong)
{
    MakePlainSet();
    // The older four-part set with its md5 list, plus a SHA256SUMS that lists part 1 along with
    // another file.
    WriteList("md5", Digest::Algorithm::Md5, true);
    Write("SHA256SUMS",
          HexOf(Digest::Algorithm::Sha256, Part(1)) + "  film.avi.001\n" + HexOf(Digest::Algorithm::Sha256, "x") +
              "  autre.iso\n");
    const std::string source = RandomBytes(2 * kPart + 10, 3);
    Write("film.avi", source);
    // Lists of the older file go with the older set too: the source may
    // have changed since.
    Write("film.avi.sha256", HexOf(Digest::Algorithm::Sha256, "older") + "  film.avi\n");
    // Whole-file lists of the older source; they must go along with the older set.
    Write("film.avi.crc", "filename=film.avi\nsize=5\ncrc32=" + Sfv::Hex(Crc("older")) + "\n");
    RecordingHost host;
    // 2 * 1024 + 10 bytes make three parts, so the older part 4 must go.
    SplitFile(Path("film.avi"), 1, host, { .plain = true });

    EXPECT_FALSE(Exists("film.avi.md5")) << "the older set's list went with it";
    EXPECT_FALSE(Exists("film.avi.004"));
    EXPECT_TRUE(Exists("SHA256SUMS")) << "a list of other files too is the user's to mend";
    EXPECT_FALSE(Exists("film.avi.sha256"));
    EXPECT_FALSE(Exists("film.avi.crc"));
    ASSERT_GE(host.messages.size(), 2u);
    // The notice naming the lists that were removed or left is the second-to-last message.
    const std::string notice = host.messages[host.messages.size() - 2].text;
    EXPECT_NE(notice.find("film.avi.md5"), std::string::npos) << notice;
    EXPECT_NE(notice.find("SHA256SUMS"), std::string::npos) << notice;
    const std::string side = Read("film.avi.sfv");
    // The new SFV begins with a line naming its source and a hint to check it with the plain
    // option.
    EXPECT_NE(side.find("; Source : film.avi, "), std::string::npos) << side;
    EXPECT_NE(side.find("dererezi check --plain"), std::string::npos) << side;

    fs::remove(Path("SHA256SUMS"));
    fs::remove(Path("film.avi"));
    const SetVerification v = VerifySet(Path("film.avi.001"), host, { .plain = true });
    // Once SHA256SUMS and the source are gone, the check finds no problem and uses only the set's
    // own SFV.
    EXPECT_TRUE(v.problems.empty()) << v.problems[0].description;
    EXPECT_EQ(v.checks.size(), 1u) << "its own .sfv";
}

// A list names the parts in the letter case it saw: matched where the
// system ignores case, pointed out where it does not.
// A list under a name not the set's own is proof only of what it names:
// used when it lists the parts, left aside when it lists other files or
// does not say its digest.
TEST_F(PlainSetTest, ListsOfOtherNamesCountOnlyWhenTheyNameTheSet)
{
    using A = Digest::Algorithm;
    struct Case {
        const char* what;
        const char* name;
        std::function<std::string()> text;
        const char* refusal; // nullptr: joined exactly, verified or not
        bool verified;
        const char* unchecked = nullptr; // said of the list when not verified
    };
    // md5s(k) writes a per-part md5 list in which part k's sum is taken over its bytes plus "x",
    // so only part k is wrong; md5s(0) is right throughout.
    const auto md5s = [this](int flipped) {
        std::string text;
        for (int k = 1; k <= 4; ++k)
            text += HexOf(A::Md5, k == flipped ? Part(k) + "x" : Part(k)) + "  " + PartName(k) + "\n";
        return text;
    };
    // Each sum is SHA-256 of the name's own text, not of any file, so it never matches; only the
    // names it lists count.
    const auto untagged = [this](const std::vector<std::string>& names) {
        std::string text;
        for (const auto& name : names)
            text += HexOf(A::Sha256, name) + "  " + name + "\n";
        return text;
    };
    // Lists under names that are not the set's own: each case says whether the join is refused and
    // with which words, whether it is verified, and what is said of a list left unchecked.
    const Case cases[] = {
        { "film.SFV of other files", "film.SFV", [] { return std::string("autre.avi 12345678\r\n"); }, nullptr, false },
        { "film.md5 with part 2 wrong", "film.md5", [&] { return md5s(2); }, "film.avi.002", false },
        { "CHECKSUMS.md5 of the set", "CHECKSUMS.md5", [&] { return md5s(0); }, nullptr, true },
        { "CHECKSUMS of untagged 64-digit sums (SHA-256 or SHA3-256?)", "CHECKSUMS",
          [this] {
              std::string text;
              // Sums of the parts plus "x" cannot match, yet the join succeeds unverified, since
              // untagged 64-digit sums do not say their digest; the unchecked note must carry the
              // 64-digit wording.
              for (int k = 1; k <= 4; ++k)
                  text += HexOf(A::Sha256, Part(k) + "x") + "  " + PartName(k) + "\n";
              return text;
          },
          nullptr, false, "64 chiffres" },
        // Sums that prove nothing still name files: each is the set's, in
        // its place, or the join is refused naming it.
        { "CHECKSUMS of untagged sums naming a piece of another width", "CHECKSUMS",
          [&] {
              return untagged({ PartName(1), PartName(2), PartName(3), PartName(4), "film.avi.0005" });
          },
          "film.avi.0005", false },
        { "CHECKSUMS of untagged sums naming a fifth part", "CHECKSUMS",
          [&] {
              return untagged({ PartName(1), PartName(2), PartName(3), PartName(4), PartName(5) });
          },
          "la partie 5 est absente", false },
        { "CHECKSUMS of SHA384 sums (a digest not computed here) naming another width", "CHECKSUMS",
          [&] {
              std::string text;
              for (const std::string& name :
                   { PartName(1), PartName(2), PartName(3), PartName(4), std::string("film.avi.0005") })
                  text += "SHA384 (" + name + ") = " + std::string(96, 'a') + "\n";
              return text;
          },
          "film.avi.0005", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        MakePlainSet();
        Write(c.name, c.text());
        const auto before = Snapshot();
        RecordingHost host;
        try {
            JoinFiles(Path("film.avi.001"), host, { .plain = true });
            EXPECT_EQ(c.refusal, nullptr) << "joined";
            EXPECT_EQ(Read("film.avi"), source_);
            // The join counts as verified when it recorded checks; unchecked holds what it said
            // about lists it could not use.
            EXPECT_EQ(host.result.checks.empty(), !c.verified);
            const std::string unchecked = host.result.unchecked.empty() ? "" : host.result.unchecked.front();
            EXPECT_EQ(unchecked.empty(), c.unchecked == nullptr) << unchecked;
            if (c.unchecked) {
                EXPECT_NE(unchecked.find(c.unchecked), std::string::npos) << unchecked;
            }
        } catch (const EngineError& e) {
            ASSERT_NE(c.refusal, nullptr) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            EXPECT_TRUE(Snapshot() == before) << "nothing written";
        }
    }
}

// A list of a digest this system cannot compute (Windows has no BLAKE2b,
// and SHA-3 only of late) leaves the parts not verified, naming the digest:
// never "endommagée", never a refused join. Taken as missing through the
// environment, and as the system has it.
TEST_F(PlainSetTest, ListOfADigestMissingHereIsNotVerifiedNeverDamaged)
{
    using A = Digest::Algorithm;
    struct Case {
        const char* what;
        const char* name;
        A algorithm;
        const char* tag; // nullptr: untagged lines
        std::vector<std::string> missing;
    };
    // missing lists the digests the environment takes as absent; when it is empty, the system's
    // own digests decide.
    const Case cases[] = {
        { "b2sum's list, BLAKE2b missing", "film.avi.b2", A::Blake2b, nullptr, { "BLAKE2b" } },
        { "SHA3-256 tagged in .sha256, SHA3-256 missing", "film.avi.sha256", A::Sha3_256, "SHA3-256", { "SHA3-256" } },
        { "BLAKE2b tagged in B2SUMS, as the system has it", "B2SUMS", A::Blake2b, "BLAKE2b", {} },
        { "SHA3-512 tagged in CHECKSUMS, as the system has it", "CHECKSUMS", A::Sha3_512, "SHA3-512", {} },
        // A digest this program does not know at all: 96 digits read as
        // SHA-512's length would not do, the tag names it.
        { "SHA384 tagged in .sha512 (no such digest here)", "film.avi.sha512", A::Sha512, "SHA384", {} },
    };
    for (const auto& c : cases) {
        for (const bool damaged : { false, true }) {
            SCOPED_TRACE(std::string(c.what) + (damaged ? ", part 3 damaged" : ", sound"));
            Reset();
            MakePlainSet();
            const std::string tag = c.tag ? c.tag : "";
            // When computed is true the list holds true sums; otherwise it holds repeated 'a'
            // digits of the right length, which nothing reads as a sum.
            const bool computed = c.missing.empty() && Digest::Available(c.algorithm) && tag != "SHA384";
            std::string text;
            for (int k = 1; k <= 4; ++k) {
                // A SHA384 tag gets 96 digits; every other digest gets twice its size in bytes.
                const std::size_t digits = tag == "SHA384" ? 96 : Digest::Size(c.algorithm) * 2;
                const std::string hex = computed ? HexOf(c.algorithm, Part(k)) : std::string(digits, 'a');
                text += c.tag ? std::string(c.tag) + " (" + PartName(k) + ") = " + hex + "\n"
                              : hex + "  " + PartName(k) + "\n";
            }
            Write(c.name, text);
            if (damaged)
                Flip(PartName(3), 100);
            // The parts' bytes after any flip, which a successful join must give as they are.
            std::string parts;
            for (int k = 1; k <= 4; ++k)
                parts += Part(k);
            JoinOptions options{ .plain = true };
            options.environment.missingDigests = c.missing;
            RecordingHost host;
            // The check runs before the join can write film.avi.
            const SetVerification v = VerifySet(Path("film.avi.001"), host, options);
            try {
                JoinFiles(Path("film.avi.001"), host, options);
                EXPECT_FALSE(computed && damaged) << "joined";
                EXPECT_EQ(Read("film.avi"), parts) << "the parts as they are";
                EXPECT_EQ(host.result.checks.empty(), !computed);
            } catch (const EngineError& e) {
                EXPECT_TRUE(computed && damaged) << e.what();
                EXPECT_NE(std::string(e.what()).find("film.avi.003"), std::string::npos) << e.what();
            }
            std::vector<std::vector<std::string>> said{ v.unchecked };
            if (!(computed && damaged))
                said.push_back(host.result.unchecked); // a refused join has no result
            for (const auto& unchecked : said) {
                // Without a computed digest there is exactly one unchecked note, naming the
                // digest: the tag for SHA384, and Digest::Name for the rest.
                ASSERT_EQ(unchecked.size(), computed ? 0u : 1u);
                if (!computed) {
                    const std::string named = tag == "SHA384" ? tag : Digest::Name(c.algorithm);
                    EXPECT_NE(unchecked.front().find(named), std::string::npos) << unchecked.front();
                }
            }
            EXPECT_EQ(v.problems.empty(), !(computed && damaged));
        }
    }
}

TEST_F(PlainSetTest, ListInAnotherLetterCase)
{
    MakePlainSet();
    std::string text;
    for (int k = 1; k <= 4; ++k)
        text += HexOf(Digest::Algorithm::Md5, Part(k)) + "  FILM.AVI" + PartSuffix(k) + "\n";
    Write("film.avi.md5", text);
    const auto before = Snapshot();
    RecordingHost host;
    // FileNameKey tells whether this system takes the two names as one.
    const bool caseBlind = FileNameKey("FILM.AVI") == FileNameKey("film.avi");
    try {
        JoinFiles(Path("film.avi.001"), host, { .plain = true });
        EXPECT_TRUE(caseBlind) << "joined where names tell case apart";
        EXPECT_EQ(Read("film.avi"), source_);
        EXPECT_FALSE(host.result.checks.empty());
    } catch (const EngineError& e) {
        EXPECT_FALSE(caseBlind) << e.what();
        EXPECT_NE(std::string(e.what()).find("majuscules"), std::string::npos) << e.what();
        // Where letter case tells names apart, the join is refused and nothing is written.
        EXPECT_TRUE(Snapshot() == before);
    }
}
