// SPDX-License-Identifier: MIT
// The name a join gives back, told before the split; and the source's name
// that the side file keeps.
#include "engine_fixture.h"
#include "platform/file.h"
#include <fonctions/fonctions.h>
#include "recording_host.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Fonctions;

namespace {

const std::string kNbsp = "\u00A0";

} // namespace

TEST(RebuiltName, KeepsOnlyTheLastThreeCharacters)
{
    struct Case {
        const char* source;
        const char* rebuilt;
        bool changed;
    };
    const Case cases[] = {
        { "film.avi", "film_Qorvan.avi", false },
        { "/tmp/envoi/film.avi", "film_Qorvan.avi", false },
        { "été.mkv", "été_Qorvan.mkv", false },
        { "rapport.docx", "rapport._Qorvan.ocx", true },
        { "photo.jpeg", "photo._Qorvan.peg", true },
        { "notes.md", "note_Qorvan..md", true },
        { "archive.gz", "archiv_Qorvan..gz", true },
        { "LISEZMOI", "LISE_Qorvan.MOI", true },
        { "film", "_Qorvan.ilm", true },
        // Blanks at the field's end do not come back from the header.
        { "film.ab ", "film_Qorvan.ab", true },
        { "x.a.b", "x_Qorvan.a.b", true },
    };
    for (const auto& c : cases) {
        const auto rebuilt = RebuiltNameOf(c.source);
        if (!NameKept(c.source)) { // Windows: the split refuses a final blank
            EXPECT_FALSE(rebuilt) << c.source;
            continue;
        }
        ASSERT_TRUE(rebuilt) << c.source;
        EXPECT_EQ(rebuilt->name, c.rebuilt) << c.source;
        EXPECT_EQ(rebuilt->changed, c.changed) << c.source;
    }
}

TEST(RebuiltName, NothingForNamesTheSplitRefuses)
{
    // Shorter than four characters; a field outside Windows-1252.
    for (const char* source : { "a.b", "", "/tmp/abc", "film.\u65e5\u672c" })
        EXPECT_FALSE(RebuiltNameOf(source)) << source;
    EXPECT_EQ(RenameNotice("a.b"), "");
}

TEST(RenameNotice, SaysTheNameTheJoinWillGive)
{
    EXPECT_EQ(RenameNotice("/tmp/envoi/rapport.docx"),
              "Le fichier «" + kNbsp + "rapport.docx" + kNbsp + "» sera reconstitué sous le nom «" + kNbsp +
                  "rapport._Qorvan.ocx" + kNbsp + "»" + kNbsp +
                  ": seules les trois dernières lettres du nom sont gardées dans les parties.");
    EXPECT_EQ(RenameNotice("/tmp/envoi/film.avi"), "");
    // Control characters are shown, not sent to a terminal.
    EXPECT_NE(RenameNotice("a\x1b[2Jb.docx").find("a\\x1B[2Jb.docx"), std::string::npos);
}

class RecordedSourceNameTest : public EngineFixture { };

TEST_F(RecordedSourceNameTest, ReadFromTheSideFile)
{
    const std::string name = "rapport, version 2, 12 octets.docx";
    Write(name, RandomBytes(3000, 7));
    RecordingHost host;
    SplitFile(Path(name), 1, host);
    EXPECT_EQ(RecordedSourceName(Path("rapport, version 2, 12 octets..001")), name);
    // No side file, or one without the line: nothing to say.
    EXPECT_EQ(RecordedSourceName(Path("autre.001")), "");
    Write("vide.sfv", "; rien\r\nvide.001 00000000\r\n");
    EXPECT_EQ(RecordedSourceName(Path("vide.001")), "");
}

class RebuiltNameFilesTest : public EngineFixture { };

// The names told before a split are the files the split writes.
TEST_F(RebuiltNameFilesTest, NamesThePartsTheSplitWrites)
{
    for (const std::string name : { "rapport.docx", "film.avi", "LISEZMOI" }) {
        Reset();
        Write(name, RandomBytes(3000, 3));
        const auto rebuilt = RebuiltNameOf(Path(name));
        ASSERT_TRUE(rebuilt) << name;
        RecordingHost host;
        SplitFile(Path(name), 1, host);
        EXPECT_TRUE(Exists(rebuilt->firstPartName)) << name;
        EXPECT_TRUE(Exists(rebuilt->secondPartName)) << name;
        EXPECT_TRUE(Exists(rebuilt->sideFileName)) << name;
    }
    EXPECT_EQ(RebuiltNameOf("/tmp/rapport.docx")->firstPartName, "rapport..001");
    EXPECT_EQ(RebuiltNameOf("/tmp/rapport.docx")->sideFileName, "rapport..sfv");
}
