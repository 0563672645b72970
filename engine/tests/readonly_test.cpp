// SPDX-License-Identifier: MIT
// Sets on media nobody may write (a read-only mount) and in folders this
// user may not write: check and join read them without a lock, join
// writes the rebuilt file elsewhere, refusals name their cause, and a set
// that changes under an unlocked check is never reported on.
#include "childreport.h"
#include "engine_fixture.h"
#include "recording_host.h"

#include <fonctions/fonctions.h>
#include "format/hiddennames.h"

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <sys/mount.h>
#include <unistd.h>
#endif

using namespace Fonctions;
namespace fs = std::filesystem;

#ifndef _WIN32

namespace {

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class ReadOnlyTest : public EngineFixture {
protected:
    // A set of three parts and its side file in set/, an empty out/ that
    // anyone may write, and ro/: set/ seen through a read-only mount.
    void SetUp() override
    {
        EngineFixture::SetUp();
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root: a read-only bind mount, and a child run as nobody";
        fs::permissions(dir_, fs::perms::all);
        for (const char* folder : { "set", "out", "ro" })
            fs::create_directory(Path(folder));
        fs::permissions(Path("out"), fs::perms::all);
        source_ = RandomBytes(3000, 51);
        Write("set/film.avi", source_);
        RecordingHost quiet;
        SplitFile(Path("set/film.avi"), 1, quiet);
        fs::remove(Path("set/film.avi"));
        for (const auto& e : fs::directory_iterator(Path("set")))
            fs::permissions(e.path(),
                            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
        mounted_ = ::mount(Path("set").c_str(), Path("ro").c_str(), nullptr, MS_BIND, nullptr) == 0 &&
            ::mount(nullptr, Path("ro").c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        if (!mounted_)
            GTEST_SKIP() << "no read-only bind mount can be made here";
    }

    void TearDown() override
    {
        if (mounted_)
            ::umount(Path("ro").c_str());
        // set/ is not there when SetUp skipped before making it.
        std::error_code ignored;
        fs::permissions(Path("set"), fs::perms::all, ignored);
        EngineFixture::TearDown();
    }

    // name -> contents of every file in set/.
    std::map<std::string, std::string> Listing() const
    {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::directory_iterator(Path("set")))
            files[e.path().filename().string()] = Read("set/" + e.path().filename().string());
        return files;
    }

    std::string source_;
    bool mounted_ = false;
};

} // namespace

TEST_F(ReadOnlyTest, CheckAndJoinReadWhatTheyCannotWrite)
{
    struct Medium {
        const char* what;
        const char* folder;
        bool asNobody;
        const char* cause;
    };
    const Medium media[] = {
        { "a read-only mount", "ro", false, "support en lecture seule" },
        { "a folder this user may only read", "set", true, "droit d'écriture" },
    };
    for (const auto& m : media) {
        SCOPED_TRACE(m.what);
        fs::remove_all(Path("out/film_Qorvan.avi"));
        fs::permissions(Path("set"),
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
        const std::string first = Path(std::string(m.folder) + "/film.001");
        const auto before = Listing();
        const auto said = ReportFromChild([&] {
            if (m.asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0))
                return std::string("setup");
            std::string out;
            RecordingHost host;
            try {
                const SetVerification v = VerifySet(first, host);
                out += v.problems.empty() && v.partCount == 3 ? "checked;" : "check found problems;";
            } catch (const std::exception& e) {
                out += std::string("check refused: ") + e.what() + ";";
            }
            try {
                JoinFiles(first, host);
                out += "joined beside;";
            } catch (const std::exception& e) {
                out += std::string("beside refused: ") + e.what() + ";";
            }
            try {
                JoinFiles(first, host, { .outputDirectory = Path("out") });
                out += "joined elsewhere;";
            } catch (const std::exception& e) {
                out += std::string("elsewhere refused: ") + e.what() + ";";
            }
            return out;
        });
        ASSERT_TRUE(said);
        EXPECT_TRUE(Has(*said, "checked;")) << *said;
        EXPECT_TRUE(Has(*said, "beside refused: ") && Has(*said, m.cause) && !Has(*said, "Retirez ce fichier"))
            << *said;
        EXPECT_TRUE(Has(*said, "joined elsewhere;")) << *said;
        EXPECT_EQ(Read("out/film_Qorvan.avi"), source_);
        EXPECT_TRUE(Listing() == before) << "nothing written beside the parts";
    }
}

// Unlocked, a check confirms at its end that every part's name still
// stands for the file it read and that no commit began meanwhile.
TEST_F(ReadOnlyTest, ASetThatChangesUnderAnUnlockedCheckIsNotReportedOn)
{
    const HiddenNames film("film", 255);
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "a part renamed over",
          [&] {
              Write("set/other", Read("set/film.002"));
              fs::rename(Path("set/other"), Path("set/film.002"));
          } },
        { "a commit begins", [&] { Write("set/" + film.Journal("AbCdEf"), ""); } },
    };
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        RecordingHost host;
        host.onPump = [&, done = false](int) mutable {
            if (!done)
                change();
            done = true;
        };
        try {
            VerifySet(Path("ro/film.001"), host);
            ADD_FAILURE() << "reported on a set that changed";
        } catch (const EngineError& e) {
            EXPECT_TRUE(Has(e.what(), "le jeu a changé pendant la vérification")) << e.what();
        }
        fs::remove(Path("set/" + film.Journal("AbCdEf")));
    }
}

#else

TEST(ReadOnlyTest, CheckAndJoinReadWhatTheyCannotWrite)
{
    GTEST_SKIP() << "read-only mounts and a child run as nobody are POSIX's";
}

#endif
