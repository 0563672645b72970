// SPDX-License-Identifier: MIT
// What only Windows does to a split or a join: paths in every spelling the
// system takes, files held open by other programs, read-only files.
#include "engine_fixture.h"
#include "platform/file.h"
#include <fonctions/fonctions.h>
#include <fonctions/partset.h>
#include "recording_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include <windows.h>

using namespace Fonctions;
namespace fs = std::filesystem;

namespace {

// Adds one handle held open as another program would hold it, plus the working directory to
// restore after a test moves into the scratch folder.
class WindowsTest : public EngineFixture {
protected:
    // The handle is closed and the directory restored before the base clean-up runs. Windows does
    // not delete a file still open without delete sharing, or a folder that is the process's
    // current directory.
    void TearDown() override
    {
        Release();
        ::SetCurrentDirectoryW(previousDirectory_.c_str());
        EngineFixture::TearDown();
    }

    // Opens name as another program would, sharing only what share allows.
    void Hold(const std::string& name, DWORD share)
    {
        // The file is opened for reading and must already exist. share decides whether the engine
        // may read, write or delete it while it is held; a share of 0 denies all three.
        held_ = ::CreateFileW(FsPath(Path(name)).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(held_, INVALID_HANDLE_VALUE) << name;
    }

    void Release()
    {
        // Closing only a real handle and then resetting it makes Release harmless to call twice,
        // once in a test and again in TearDown.
        if (held_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }

    // Returns INVALID_FILE_ATTRIBUTES when the file cannot be reached.
    DWORD Attributes(const std::string& name) const { return ::GetFileAttributesW(FsPath(Path(name)).c_str()); }

    void MakeReadOnly(const std::string& name) const
    {
        // Read-only becomes the only attribute, replacing any others the file had.
        ASSERT_TRUE(::SetFileAttributesW(FsPath(Path(name)).c_str(), FILE_ATTRIBUTE_READONLY)) << name;
    }

    HANDLE held_ = INVALID_HANDLE_VALUE;
    // Captured when the fixture is built, before a test body can change the current directory.
    std::wstring previousDirectory_ = fs::current_path().wstring();
};

} // namespace

// The same set is split, checked and joined through six spellings of its folder. The current
// directory is first moved into dir_, so that both a bare drive letter, which means the drive's
// current directory, and no directory at all resolve to dir_.
TEST_F(WindowsTest, EverySpellingOfAPathReachesTheSameFiles)
{
    // 5 KiB plus 17 bytes in 2 KiB parts: two parts of 2048 and a third of 1024 + 17 bytes, as
    // checked below.
    const std::string data = RandomBytes(5 * 1024 + 17, 31);
    // dir_ is an absolute path with a drive letter, "C:\...\".
    std::string slashes = dir_;
    for (auto& c : slashes)
        if (c == '\\')
            c = '/';
    ASSERT_TRUE(::SetCurrentDirectoryW(FsPath(dir_).c_str()));
    // The first two characters, a drive letter and its colon: the case that relies on the drive's
    // current directory.
    const std::string drive = dir_.substr(0, 2);
    ASSERT_EQ(drive[1], ':');

    struct Case {
        const char* what;
        std::string directory; // put before the file names
    };
    // "both" keeps dir_'s backslashes and ends it with a forward slash; the long-path prefix case
    // uses dir_ exactly as it is.
    const Case cases[] = {
        { "backslashes", dir_ + "\\" }, { "forward slashes", slashes + "/" },
        { "both", dir_ + "/" },         { "the current directory of the drive", drive },
        { "no directory at all", "" },  { "the long-path prefix", "\\\\?\\" + dir_ + "\\" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied but kept, since the process's current directory is inside it.
        for (const auto& e : fs::directory_iterator(FsPath(dir_)))
            fs::remove_all(e.path());
        Write("\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.avi", data); // "été à Noël.avi"
        RecordingHost host;
        SplitFile(c.directory + "\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.avi", 2, host);
        EXPECT_EQ(Read("\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.003").size(), 1024 + 17u);
        fs::remove(FsPath(Path("\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.avi")));
        // The source is removed first, so CheckSet and the join work from the parts alone.
        const SetInfo info = CheckSet(c.directory + "\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.001");
        // The rebuilt output path keeps the same spelling as the first part's, prefix or slashes
        // included.
        EXPECT_EQ(info.outputPath, c.directory + "\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl_Qorvan.avi");
        JoinFiles(c.directory + "\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.001", host);
        EXPECT_EQ(Read("\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl_Qorvan.avi"), data);
        // The host is shared, so this counts the messages from both the split and the join.
        EXPECT_EQ(host.messages.size(), 2u);
        EXPECT_TRUE(Exists("\xC3\xA9t\xC3\xA9 \xC3\xA0 No\xC3\xABl.sfv"));
        // Three parts, the side file and the output; a leftover temporary would make six.
        EXPECT_EQ(Snapshot().size(), 5u) << "three parts, the side file and the output, no temporary left";
    }
}

TEST_F(WindowsTest, ReadOnlyFilesAreReplacedLikeAnyOther)
{
    // As on other systems, where only the folder's rights decide.
    const std::string data = RandomBytes(3 * 1024, 32);
    // With 2 KiB parts, 3 KiB gives an older set of two parts; the 1 KiB re-split below gives
    // three.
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
    // The first 8 bytes of the first part are not source data; the rest must match the source's
    // first KiB.
    EXPECT_EQ(Read("film.001").substr(8), data.substr(0, 1024));
    EXPECT_EQ(Read("film.002"), data.substr(1024, 1024));
    // The new parts replace the read-only ones and do not take on their attribute.
    EXPECT_FALSE(Attributes("film.001") & FILE_ATTRIBUTE_READONLY);
    EXPECT_FALSE(Attributes("film.002") & FILE_ATTRIBUTE_READONLY);

    // A read-only older output, which the join must replace all the same.
    Write("film_Qorvan.avi", "older output");
    MakeReadOnly("film_Qorvan.avi");
    fs::remove(FsPath(Path("film.avi")));
    JoinFiles(Path("film.001"), host);
    EXPECT_EQ(Read("film_Qorvan.avi"), data);
    // The second split and the join both used this host, so the two messages cover both
    // operations.
    EXPECT_EQ(host.messages.size(), 2u);
}

// Every case expects AccessDenied naming the held file, and once the handle is released, a folder
// exactly as before: no older file lost, no temporary left.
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
            // A join case also needs an older output, so the held-output case has a file to hold.
            Write("film_Qorvan.avi", "older output");
        } else {
            SplitFile(Path("film.avi"), 2, host); // an older set of two parts
        }
        const auto before = Snapshot();
        // The file is held after the snapshot, so Snapshot's own reads are not blocked by a handle
        // that shares nothing.
        Hold(c.held, c.share);
        // A fresh host, so only messages from the refused operation are counted.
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
            // The name is followed by a no-break space and a closing guillemet, as Quoted gives,
            // then a no-break space before the colon, as Typeset gives.
            EXPECT_NE(text.find(std::string(c.held) + "\u00A0»\u00A0: fichier utilisé par un autre programme"),
                      std::string::npos)
                << text;
        }
        // The handle is released before the comparison, because a file shared with nobody cannot
        // be read for the snapshot.
        Release();
        EXPECT_EQ(Snapshot(), before) << "older files intact, no temporary left";
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST_F(WindowsTest, FreeSpaceIsAskedOfTheVolumeHoldingTheFolder)
{
    fs::create_directory(FsPath(Path("\xC3\xA9t\xC3\xA9")));
    // A trailing backslash, a trailing slash, a subfolder with a non-ASCII name and a bare drive
    // letter must each reach the volume.
    for (const std::string& where : { dir_ + "\\", dir_ + "/", Path("\xC3\xA9t\xC3\xA9") + "\\", dir_.substr(0, 2) }) {
        const auto space = FreeSpaceIn(where);
        ASSERT_TRUE(space.has_value()) << where;
        EXPECT_GT(space->available, 0u) << where;
        EXPECT_GE(space->blockSize, 512u) << where;
        // A power of two has one bit set, so x & (x - 1) is zero; for example 4096 & 4095 = 0. The
        // check above excludes zero.
        EXPECT_EQ(space->blockSize & (space->blockSize - 1), 0u) << "a power of two: " << where;
    }
    // A folder that does not exist gives no value at all, not a zero.
    EXPECT_FALSE(FreeSpaceIn(dir_ + "\\absent\\").has_value());
}

TEST_F(WindowsTest, NamesWindowsWouldChangeAreRefusedBeforeAnythingIsTouched)
{
    // A final dot or blank: Windows drops it from a plain path (the file
    // beside would be read or written) and keeps it through "\\?\" (a file
    // other programs cannot open).
    PartSet::Header dotted = PartSet::EncodeHeader("vi.", 2);
    // A header whose extension field is three blanks, used only for the blank-extension case.
    PartSet::Header blank = PartSet::EncodeHeader("   ", 2);
    const std::string part2 = RandomBytes(100, 34);
    struct Case {
        const char* what;
        std::string prefix; // before the scratch folder
        bool join;
        std::string named; // what the operation is given
        std::string refusal;
    };
    const std::string longPath = "\\\\?\\";
    const Case cases[] = {
        { "split, final dot", "", false, "film.avi.", "finit par un point" },
        { "split, final dot, long-path prefix", longPath, false, "film.avi.", "finit par un point" },
        { "split, final blank", "", false, "film.avi ", "finit par une espace" },
        { "split, final blank, long-path prefix", longPath, false, "film.avi ", "finit par une espace" },
        { "join, first part with a final dot", "", true, "film.001.", "finit par un point" },
        { "join, rebuilt name with a final dot", "", true, "film..001", "finirait par un point" },
        { "join, rebuilt name with a final dot, long-path prefix", longPath, true, "film..001",
          "finirait par un point" },
        { "join, blank extension", "", true, "film .001", "finirait par un point" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Through "\\?\": the names a plain path cannot reach go too.
        for (const auto& e : fs::directory_iterator(FsPath("\\\\?\\" + dir_)))
            fs::remove(e.path());
        // What each spelling would reach, and the file named exactly.
        for (const std::string& name : { std::string("film.avi"), std::string("film.001") })
            Write(name, std::string(reinterpret_cast<const char*>(dotted.data()), dotted.size()) + "data");
        // The exact name, final dot or blank kept, can be created only through the "\\?\" prefix.
        const std::string exact = "\\\\?\\" + Path(c.named);
        const auto& header = c.named == "film .001" ? blank : dotted;
        std::ofstream(FsPath(exact), std::ios::binary)
            << std::string(reinterpret_cast<const char*>(header.data()), header.size()) << "data";
        // For a join, a second part named like the first but ending in 2 makes the set complete,
        // so a refusal can come only from the name.
        if (c.named.ends_with("001"))
            std::ofstream(FsPath("\\\\?\\" + Path(c.named.substr(0, c.named.size() - 1) + "2")), std::ios::binary)
                << part2;
        const auto before = Snapshot();
        RecordingHost host;
        const std::string path = c.prefix + Path(c.named);
        if (!c.join) {
            // For a split name that must be refused, RebuiltNameOf gives nothing.
            EXPECT_FALSE(RebuiltNameOf(path)) << "no rename notice for a name refused";
        }
        // Join cases run twice, as JoinFiles and then CheckSet, and each of the two must refuse.
        for (int operation = 0; operation < (c.join ? 2 : 1); ++operation) {
            try {
                if (!c.join)
                    SplitFile(path, 1, host);
                else if (operation == 0)
                    JoinFiles(path, host);
                else
                    CheckSet(path);
                ADD_FAILURE() << "not refused (" << operation << ")";
            } catch (const EngineError& e) {
                EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument) << e.what();
                EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(Snapshot(), before) << "nothing written, nothing removed";
        // gtest builds the streamed text only when the check fails, so front() is called only when
        // messages is not empty.
        EXPECT_TRUE(host.messages.empty()) << host.messages.front().text;
    }
    // Names that end in a dot or a blank can be removed only through the prefix, so they are
    // removed here before TearDown.
    for (const auto& e : fs::directory_iterator(FsPath("\\\\?\\" + dir_)))
        fs::remove(e.path());
}

TEST_F(WindowsTest, FsPathLiftsTheOlderPathLimitOnlyWhereItApplies)
{
    // A 200-character folder name pushes the full path beyond the system's 260-character limit.
    const std::string folder(200, 'd');
    const std::wstring wide = FsPath(dir_).wstring();
    struct Case {
        std::string path;
        std::wstring native;
    };
    // Paths within the limit stay as given, relative ones included. Longer ones get "\\?\" after
    // slashes, ".." and a final dot are resolved as Windows would. A path that already has the
    // prefix is kept exactly, final dot included. A long network path becomes "\\?\UNC\".
    const Case cases[] = {
        { "film.avi", L"film.avi" },
        { dir_ + "\\film.avi", wide + L"\\film.avi" },
        { dir_ + "\\" + folder + "\\film.avi", L"\\\\?\\" + wide + L"\\" + std::wstring(200, L'd') + L"\\film.avi" },
        // Resolved as the system resolves a short path.
        { dir_ + "/" + folder + "/x/../film.avi.",
          L"\\\\?\\" + wide + L"\\" + std::wstring(200, L'd') + L"\\film.avi" },
        { "\\\\?\\" + dir_ + "\\" + folder + "\\film.avi.",
          L"\\\\?\\" + wide + L"\\" + std::wstring(200, L'd') + L"\\film.avi." },
        { "\\\\serveur\\partage\\" + folder + folder + "\\film.avi",
          L"\\\\?\\UNC\\serveur\\partage\\" + std::wstring(400, L'd') + L"\\film.avi" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(FsPath(c.path).native(), c.native) << c.path;
}

TEST_F(WindowsTest, PathsBeyondTheOlderLimitAreSplitAndJoined)
{
    std::vector<std::string> folders; // from the outermost
    // Four nested folders of 70 letters each, 'a' to 'd'. Each path extends the one before it, so
    // the innermost path is beyond 300 characters.
    for (int i = 0; i < 4; ++i)
        folders.push_back((folders.empty() ? dir_ : folders.back()) + "\\" +
                          std::string(70, static_cast<char>('a' + i)));
    const std::string& deep = folders.back();
    ASSERT_GT(deep.size(), 300u);
    // CreateDirectoryW makes one level at a time, so the folders are created outermost first.
    for (const auto& folder : folders)
        ASSERT_TRUE(::CreateDirectoryW(FsPath(folder).c_str(), nullptr)) << folder;
    const std::string data = RandomBytes(3 * 1024 + 5, 35);
    std::ofstream(FsPath(deep + "\\film.avi"), std::ios::binary) << data;
    RecordingHost host;
    // 3 KiB and 5 bytes in 1 KiB parts makes four parts, as CheckSet confirms. CheckSet is given a
    // forward slash.
    SplitFile(deep + "\\film.avi", 1, host);
    EXPECT_TRUE(::DeleteFileW(FsPath(deep + "\\film.avi").c_str()));
    EXPECT_EQ(CheckSet(deep + "/film.001").partCount, 4);
    JoinFiles(deep + "\\film.001", host);
    {
        std::ifstream in(FsPath(deep + "\\film_Qorvan.avi"), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), data);
    }
    // The fixture's clean-up cannot reach that far: what the test made
    // goes here, by name.
    for (const char* name : { "film.001", "film.002", "film.003", "film.004", "film.sfv", "film_Qorvan.avi" })
        EXPECT_TRUE(::DeleteFileW(FsPath(deep + "\\" + name).c_str())) << name;
    // RemoveDirectoryW removes only empty folders, so they go innermost first.
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
        EXPECT_TRUE(::RemoveDirectoryW(FsPath(*folder).c_str())) << *folder;
}
