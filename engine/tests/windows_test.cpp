// SPDX-License-Identifier: MIT
// What only Windows does to a split or a join: paths in every spelling the
// system takes, files held open by other programs, read-only files.
#include "engine_fixture.h"
#include "file.h"
#include "fonctions.h"
#include "recording_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <windows.h>

using namespace Fonctions;
namespace fs = std::filesystem;

namespace {

class WindowsTest : public EngineFixture {
protected:
    void TearDown() override
    {
        Release();
        ::SetCurrentDirectoryW(previousDirectory_.c_str());
        EngineFixture::TearDown();
    }

    // Opens name as another program would, sharing only what share allows.
    void Hold(const std::string& name, DWORD share)
    {
        held_ = ::CreateFileW(FsPath(Path(name)).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held_, INVALID_HANDLE_VALUE) << name;
    }

    void Release()
    {
        if (held_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }

    DWORD Attributes(const std::string& name) const { return ::GetFileAttributesW(FsPath(Path(name)).c_str()); }

    void MakeReadOnly(const std::string& name) const
    {
        ASSERT_TRUE(::SetFileAttributesW(FsPath(Path(name)).c_str(), FILE_ATTRIBUTE_READONLY)) << name;
    }

    HANDLE held_ = INVALID_HANDLE_VALUE;
    std::wstring previousDirectory_ = fs::current_path().wstring();
};

} // namespace

TEST_F(WindowsTest, EverySpellingOfAPathReachesTheSameFiles)
{
    const std::string data = RandomBytes(5 * 1024 + 17, 31);
    // dir_ is an absolute path with a drive letter, "C:\...\".
    std::string slashes = dir_;
    for (auto& c : slashes)
        if (c == '\\')
            c = '/';
    ASSERT_TRUE(::SetCurrentDirectoryW(FsPath(dir_).c_str()));
    const std::string drive = dir_.substr(0, 2);
    ASSERT_EQ(drive[1], ':');

    struct Case {
        const char* what;
        std::string directory; // put before the file names
    };
    const Case cases[] = {
        { "backslashes", dir_ + "\\" }, { "forward slashes", slashes + "/" },
        { "both", dir_ + "/" },         { "the current directory of the drive", drive },
        { "no directory at all", "" },  { "the long-path prefix", "\\\\?\\" + dir_ + "\\" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(FsPath(dir_)))
            fs::remove_all(e.path());
        Write("\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.avi", data); // "été à Noël.avi"
        RecordingHost host;
        SplitFile(c.directory + "\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.avi", 2, host);
        EXPECT_EQ(Read("\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.003").size(), 1024 + 17u);
        fs::remove(FsPath(Path("\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.avi")));
        const SetInfo info = CheckSet(c.directory + "\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.001");
        EXPECT_EQ(info.outputPath, c.directory + "\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl_Qorvan.avi");
        JoinFiles(c.directory + "\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.001", host);
        EXPECT_EQ(Read("\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl_Qorvan.avi"), data);
        EXPECT_EQ(host.messages.size(), 2u);
        EXPECT_TRUE(Exists("\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.sfv"));
        EXPECT_EQ(Snapshot().size(), 5u) << "three parts, the side file and the output, no temporary left";
    }
}

TEST_F(WindowsTest, ReadOnlyFilesAreReplacedLikeAnyOther)
{
    // As on other systems, where only the folder's rights decide.
    const std::string data = RandomBytes(3 * 1024, 32);
    Write("film.avi", data);
    {
        RecordingHost quiet;
        SplitFile(Path("film.avi"), 2, quiet); // an older set of two parts
    }
    // The older first part goes before the new set appears; the others
    // are renamed over.
    MakeReadOnly("film.001");
    MakeReadOnly("film.002");
    RecordingHost host;
    SplitFile(Path("film.avi"), 1, host);
    EXPECT_EQ(Read("film.001").substr(8), data.substr(0, 1024));
    EXPECT_EQ(Read("film.002"), data.substr(1024, 1024));
    EXPECT_FALSE(Attributes("film.001") & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(Attributes("film.002") & FILE_ATTRIBUTE_READONLY);

    Write("film_Qorvan.avi", "older output");
    MakeReadOnly("film_Qorvan.avi");
    fs::remove(FsPath(Path("film.avi")));
    JoinFiles(Path("film.001"), host);
    EXPECT_EQ(Read("film_Qorvan.avi"), data);
    EXPECT_EQ(host.messages.size(), 2u);
}

TEST_F(WindowsTest, FilesHeldByAnotherProgramStopTheOperationAndLoseNothing)
{
    struct Case {
        const char* what;
        bool join;
        const char* held;
        DWORD share;
    };
    // A file open in another program cannot be replaced, whatever it
    // shares.
    const Case cases[] = {
        { "split, source held without sharing", false, "film.avi", 0 },
        { "split, older part held", false, "film.002", FILE_SHARE_READ | FILE_SHARE_WRITE },
        { "split, older first part held", false, "film.001", FILE_SHARE_READ | FILE_SHARE_WRITE },
        { "split, older part held, deletion shared", false, "film.002",
          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE },
        { "join, a part held without sharing", true, "film.002", 0 },
        { "join, older output held", true, "film_Qorvan.avi", FILE_SHARE_READ | FILE_SHARE_WRITE },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(FsPath(dir_)))
            fs::remove_all(e.path());
        const std::string data = RandomBytes(3 * 1024, 33);
        Write("film.avi", data);
        RecordingHost host;
        if (c.join) {
            SplitFile(Path("film.avi"), 1, host);
            fs::remove(FsPath(Path("film.avi")));
            Write("film_Qorvan.avi", "older output");
        } else {
            SplitFile(Path("film.avi"), 2, host); // an older set of two parts
        }
        const auto before = Snapshot();
        Hold(c.held, c.share);
        host = RecordingHost();
        try {
            if (c.join)
                JoinFiles(Path("film.001"), host);
            else
                SplitFile(Path("film.avi"), 1, host);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::AccessDenied) << e.what();
            const std::string text = e.what();
            EXPECT_NE(text.find(std::string(c.held) + "\u00A0»\u00A0: fichier utilisé par un autre programme"),
                      std::string::npos)
                << text;
        }
        Release();
        EXPECT_EQ(Snapshot(), before) << "older files intact, no temporary left";
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST_F(WindowsTest, FreeSpaceIsAskedOfTheVolumeHoldingTheFolder)
{
    fs::create_directory(FsPath(Path("\xC3\xA9t\xC3\xA9")));
    for (const std::string& where : { dir_ + "\\", dir_ + "/", Path("\xC3\xA9t\xC3\xA9") + "\\", dir_.substr(0, 2) }) {
        const auto space = FreeSpaceIn(where);
        ASSERT_TRUE(space.has_value()) << where;
        EXPECT_GT(space->available, 0u) << where;
        EXPECT_GE(space->blockSize, 512u) << where;
        EXPECT_EQ(space->blockSize & (space->blockSize - 1), 0u) << "a power of two: " << where;
    }
    EXPECT_FALSE(FreeSpaceIn(dir_ + "\\absent\\").has_value());
}
