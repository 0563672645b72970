// SPDX-License-Identifier: MIT
// check names the part at fault, and only it: every part that can be read
// is hashed when a side file is there (a part whose CRC matches is never
// blamed), and without one the lengths name the part that breaks the rule.
#include "engine_fixture.h"
#include <fonctions/fonctions.h>
#include <fonctions/partset.h>
#include "recording_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

using namespace Fonctions;
namespace fs = std::filesystem;

namespace {

class CulpritTest : public EngineFixture {
protected:
    // A set of count parts of 1 KB (the last 500 bytes), ours or plain,
    // with or without its side file, the source gone.
    std::string MakeSet(bool plain, int count, bool sideFile)
    {
        Write("film.avi", RandomBytes(static_cast<std::size_t>(count - 1) * 1024 + 500, 11));
        RecordingHost host;
        SplitFile(Path("film.avi"), 1, host, { .writeSideFile = sideFile, .plain = plain });
        fs::remove(Path("film.avi"));
        return plain ? "film.avi" : "film";
    }
};

enum class Damage { Cut, Grown, Flipped };

} // namespace

TEST_F(CulpritTest, OneBadPartIsTheOneNamed)
{
    for (const bool plain : { false, true })
        for (const int count : { 2, 3, 5 })
            for (int bad = 1; bad <= count; ++bad)
                for (const Damage damage : { Damage::Cut, Damage::Grown, Damage::Flipped })
                    for (const bool sideFile : { true, false }) {
                        if (damage == Damage::Flipped && !sideFile)
                            continue; // nothing can tell
                        SCOPED_TRACE(std::string(plain ? "plain" : "ours") + ", " + std::to_string(count) +
                                     " parts, part " + std::to_string(bad) + " " +
                                     (damage == Damage::Cut         ? "cut"
                                          : damage == Damage::Grown ? "grown"
                                                                    : "flipped") +
                                     (sideFile ? ", side file" : ", no side file"));
                        Reset();
                        const std::string base = MakeSet(plain, count, sideFile);
                        const std::string name = base + PartSuffix(bad);
                        std::string bytes = Read(name);
                        if (damage == Damage::Cut)
                            bytes.resize(bytes.size() - 100);
                        else if (damage == Damage::Grown)
                            bytes += std::string(100, 'x');
                        else
                            bytes[bytes.size() / 2] ^= 0x10;
                        Write(name, bytes);

                        RecordingHost host;
                        const SetVerification v = VerifySet(Path(base + PartSuffix(1)), host, { .plain = plain });
                        std::set<int> named;
                        bool badMentioned = false;
                        for (const auto& p : v.problems) {
                            named.insert(p.part);
                            badMentioned = badMentioned || p.description.find(name) != std::string::npos;
                        }
                        if (sideFile) {
                            EXPECT_EQ(named, std::set<int>{ bad })
                                << (v.problems.empty() ? "" : v.problems[0].description);
                            continue;
                        }
                        // Without a side file a bad length is named with at
                        // most the one part it cannot be told from; with a
                        // majority of sound parts before it, alone. Some
                        // changes (a last part cut) leave a set that is sound
                        // to look at.
                        if (!v.problems.empty()) {
                            EXPECT_TRUE(badMentioned) << v.problems[0].description;
                        }
                        EXPECT_LE(named.size(), 2u);
                        const bool middle = bad < count - 1 && count >= 4;
                        if (middle) {
                            EXPECT_EQ(named, std::set<int>{ bad })
                                << (v.problems.empty() ? "" : v.problems[0].description);
                        }
                    }
}

TEST_F(CulpritTest, OurSideFileWithFoldersVerifiesTheSet)
{
    for (const char* folder : { "/home/someone/", "C:\\envoi\\", "sub\\" }) {
        SCOPED_TRACE(folder);
        Reset();
        MakeSet(false, 3, true);
        std::string side = Read("film.sfv");
        std::string withFolders;
        for (std::size_t at = 0, end; at < side.size(); at = end + 1) {
            end = side.find('\n', at);
            const std::string line = side.substr(at, end - at + 1);
            withFolders += line.starts_with("film.") ? folder + line : line;
        }
        Write("film.sfv", withFolders);
        RecordingHost host;
        const SetVerification v = VerifySet(Path("film.001"), host);
        EXPECT_TRUE(v.sideFileUsed);
        EXPECT_TRUE(v.problems.empty()) << v.problems[0].description;
        JoinFiles(Path("film.001"), host);
        EXPECT_TRUE(Exists("film_Qorvan.avi"));
    }
}
