// SPDX-License-Identifier: MIT
// Faults from outside: a full disk, a file-size limit, folders and files
// the user may not touch, parts that change under a join. Whatever
// happens, the source, an older join output and the folder come out as
// they were, with a French message that says what went wrong.
#include "checksums/digest.h"
#include "engine_fixture.h"
#include <fonctions/fonctions.h>
#include <fonctions/partset.h>
#include "operations/join.h"
#include "copy/rangecopy.h"
#include "platform/roomcheck.h"
#include "recording_host.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>

#ifdef _WIN32
#include <windows.h>
#else
#include "childreport.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Fonctions;
namespace fs = std::filesystem;

namespace {

struct Outcome {
    bool failed = false;
    ErrorKind kind = ErrorKind::IoError;
    std::string message;
};

std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    return os << (o.failed ? "failed: " : "succeeded") << o.message;
}

#ifndef _WIN32
struct ChildSetup {
    rlim_t fileSizeLimit = RLIM_INFINITY;
    bool asUnprivileged = false; // so that permissions apply even to root
    // The folder the child works in, entered before it gives up root: the
    // unprivileged user may not pass through the folders above it (a
    // TMPDIR of mode 0700), so the operation names its files from there.
    std::string workIn = {};
};

// Runs op in a child process, where limits and identities can change
// without touching the test runner, and brings back how it ended.
Outcome RunInChild(const ChildSetup& setup, const std::function<void()>& op)
{
    const auto made = ReportFromChild([&] {
        bool ready = setup.workIn.empty() || ::chdir(setup.workIn.c_str()) == 0;
        if (ready && setup.fileSizeLimit != RLIM_INFINITY) {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{ setup.fileSizeLimit, setup.fileSizeLimit };
            ready = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        if (ready && setup.asUnprivileged && ::geteuid() == 0)
            ready = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        if (!ready)
            return std::string("setup");
        try {
            op();
        } catch (const EngineError& e) {
            return std::to_string(static_cast<int>(e.kind())) + ":" + e.what();
        } catch (const std::exception& e) {
            return std::string("?:") + e.what();
        }
        return std::string("ok");
    });
    if (!made)
        return { true, ErrorKind::IoError, "pipe" };
    const std::string& report = *made;
    if (report == "ok")
        return {};
    const auto colon = report.find(':');
    if (report.empty() || colon == std::string::npos || report[0] == '?')
        return { true, ErrorKind::IoError, "child: " + report };
    return { true, static_cast<ErrorKind>(std::stoi(report.substr(0, colon))), report.substr(colon + 1) };
}
#endif

Outcome Capture(const std::function<void()>& op)
{
    try {
        op();
        return {};
    } catch (const EngineError& e) {
        return { true, e.kind(), e.what() };
    }
}

bool Mentions(const Outcome& o, const std::string& text)
{
    return o.message.find(text) != std::string::npos;
}

class FaultTest : public EngineFixture {
protected:
    void TearDown() override
    {
#ifndef _WIN32
        if (!disk_.empty())
            ::umount2(disk_.c_str(), MNT_DETACH);
#endif
        EngineFixture::TearDown();
    }

    // A file system of its own, of the given size, as the scratch folder.
    // Needs the right to mount; skipped without it.
    bool UseSmallDisk(std::size_t bytes)
    {
#ifdef _WIN32
        (void)bytes;
        return false;
#else
        const std::string at = dir_ + "/disk";
        fs::create_directory(at);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        if (::mount("qorvan-test", at.c_str(), "tmpfs", 0, options.c_str()) != 0)
            return false;
        disk_ = at;
        outer_ = dir_;
        dir_ = at;
        return true;
#endif
    }

    // Takes every byte left on the small disk.
    void FillDisk() const
    {
#ifdef _WIN32
        FAIL() << "no small disk on Windows";
#else
        const int fd = ::open((disk_ + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(64 * 1024, 'x');
        for (std::size_t size = block.size(); size >= 1; size /= 2)
            while (::write(fd, block.data(), size) == static_cast<ssize_t>(size)) { }
        ::close(fd);
#endif
    }

    // A set made from a random source, the source gone, and an older
    // output of the join in place.
    std::string MakeSetWithOutput(std::size_t length, std::int32_t kb, const Environment& environment = {})
    {
        const std::string source = RandomBytes(length, 17);
        Write("film.avi", source);
        RecordingHost host;
        SplitFile(Path("film.avi"), kb, host, { .environment = environment });
        fs::remove(Path("film.avi"));
        Write("film_Qorvan.avi", "précieux");
        return source;
    }

    std::string disk_;
    std::string outer_;
};

} // namespace

// Too little room is refused as a folder that cannot be written, so that
// the window offers to join elsewhere.
TEST_F(FaultTest, TooLittleRoomIsAFolderThatCannotBeWritten)
{
    try {
        CheckRoom(dir_, { { std::uint64_t{ 1 } << 62, 0 } }, "l'ancien fichier");
        ADD_FAILURE() << "no file system holds 4 EiB";
    } catch (const FolderNotWritable& e) {
        EXPECT_EQ(e.kind(), ErrorKind::DiskFull);
        EXPECT_EQ(e.cause(), "disque plein");
        EXPECT_TRUE(std::string(e.what()).find("Place insuffisante") != std::string::npos) << e.what();
    }
}

TEST_F(FaultTest, RoomIsCheckedBeforeAnythingIsWritten)
{
    if (!UseSmallDisk(1024 * 1024))
        GTEST_SKIP() << "cannot mount a small file system here (tmpfs, as root on Linux)";
    // A set of 600 KB does not fit beside its 600 KB source on 1 MB.
    Write("film.avi", RandomBytes(600 * 1024, 1));
    Write("film.009", "from an older set");
    auto before = Snapshot();
    RecordingHost host;
    Outcome o = Capture([&] { SplitFile(Path("film.avi"), 100, host); });
    EXPECT_TRUE(o.failed);
    EXPECT_EQ(o.kind, ErrorKind::DiskFull) << o;
    EXPECT_TRUE(Mentions(o, "Place insuffisante") && Mentions(o, dir_)) << o;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(host.pumps, 0) << "refused before the first part";

    // Nor does the 600 KB output of a join beside its parts.
    fs::remove(Path("film.avi"));
    const std::string data = RandomBytes(600 * 1024, 2);
    {
        std::ofstream(outer_ + "/film.avi", std::ios::binary) << data;
        RecordingHost quiet;
        SplitFile(outer_ + "/film.avi", 100, quiet);
        for (int k = 1; k <= 6; ++k)
            fs::copy_file(outer_ + "/film" + PartSuffix(k), Path("film" + PartSuffix(k)));
    }
    Write("film_Qorvan.avi", "précieux");
    before = Snapshot();
    o = Capture([&] { JoinFiles(Path("film.001"), host); });
    EXPECT_EQ(o.kind, ErrorKind::DiskFull) << o;
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(FaultTest, RoomForTheNewSetBesideTheOlderOne)
{
    if (!UseSmallDisk(1024 * 1024))
        GTEST_SKIP() << "cannot mount a small file system here";
    // 400 KB of source and 400 KB of older set leave too little for a new
    // set beside the older one, though enough to replace it in place.
    Write("film.avi", RandomBytes(400 * 1024, 6));
    RecordingHost host;
    SplitFile(Path("film.avi"), 100, host);
    Write("film.avi", RandomBytes(400 * 1024, 7));
    const auto before = Snapshot();
    const Outcome o = Capture([&] { SplitFile(Path("film.avi"), 100, host); });
    EXPECT_EQ(o.kind, ErrorKind::DiskFull) << o;
    EXPECT_TRUE(Mentions(o, "Libérez encore 1 Mo") && Mentions(o, "supprimez d'abord l'ancien jeu") &&
                Mentions(o, "film.001"))
        << o;
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(FaultTest, DiskFillingUpHalfWayLosesNothing)
{
    if (!UseSmallDisk(2 * 1024 * 1024))
        GTEST_SKIP() << "cannot mount a small file system here (tmpfs, as root on Linux)";
    for (bool buffered : { false, true }) {
        SCOPED_TRACE(buffered ? "buffered copy" : "kernel copy");
        const Environment environment{ .portableCopy = buffered };
        for (const auto& e : fs::directory_iterator(dir_))
            fs::remove_all(e.path());

        // Split: someone else takes the room after the check.
        Write("film.avi", RandomBytes(600 * 1024, 3));
        Write("film.009", "from an older set");
        auto before = Snapshot();
        RecordingHost host;
        // Pump 1: after the room check, before the helper copies the set.
        host.onPump = [&](int pump) {
            if (pump == 1)
                FillDisk();
        };
        Outcome o = Capture([&] { SplitFile(Path("film.avi"), 100, host, { .environment = environment }); });
        EXPECT_EQ(o.kind, ErrorKind::DiskFull) << o;
        // The pump also runs inside a part, so on a slow run the disk can
        // fill while an earlier part is written: the part in hand is named.
        EXPECT_TRUE(Mentions(o, "disque plein") && Mentions(o, "/film.00")) << o;
        fs::remove(Path("filler"));
        EXPECT_EQ(Snapshot(), before) << "no part left, the source and the older part untouched";

        // Join, with an older output in place.
        fs::remove(Path("film.009"));
        MakeSetWithOutput(600 * 1024, 100, environment);
        before = Snapshot();
        host = RecordingHost();
        // Pump 1: after the room check, before the helper copies the set.
        host.onPump = [&](int pump) {
            if (pump == 1)
                FillDisk();
        };
        o = Capture([&] { JoinFiles(Path("film.001"), host, { .environment = environment }); });
        EXPECT_EQ(o.kind, ErrorKind::DiskFull) << o;
        EXPECT_TRUE(Mentions(o, "film_Qorvan.avi")) << o;
        fs::remove(Path("filler"));
        EXPECT_EQ(Snapshot(), before) << "no partial output, the older one intact";
    }
}

TEST_F(FaultTest, FileSizeLimitHalfWayLosesNothing)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no per-process file-size limit (ulimit -f)";
#else
    for (bool buffered : { false, true }) {
        SCOPED_TRACE(buffered ? "buffered copy" : "kernel copy");
        const Environment environment{ .portableCopy = buffered };
        for (const auto& e : fs::directory_iterator(dir_))
            fs::remove_all(e.path());

        // A part of 300 KB cannot be written past 200 KB.
        Write("film.avi", RandomBytes(400 * 1024, 4));
        auto before = Snapshot();
        Outcome o = RunInChild({ .fileSizeLimit = 200 * 1024 }, [&] {
            RecordingHost host;
            SplitFile(Path("film.avi"), 300, host, { .environment = environment });
        });
        EXPECT_EQ(o.kind, ErrorKind::DiskFull) << o;
        EXPECT_TRUE(Mentions(o, "taille maximale de fichier") && Mentions(o, "film.001")) << o;
        EXPECT_EQ(Snapshot(), before);

        // A join of four 100 KB parts stops in the third.
        fs::remove(Path("film.avi"));
        MakeSetWithOutput(400 * 1024, 100, environment);
        before = Snapshot();
        o = RunInChild({ .fileSizeLimit = 250 * 1024 }, [&] {
            RecordingHost host;
            JoinFiles(Path("film.001"), host, { .environment = environment });
        });
        EXPECT_EQ(o.kind, ErrorKind::DiskFull) << o;
        EXPECT_TRUE(Mentions(o, "film_Qorvan.avi")) << o;
        EXPECT_EQ(Snapshot(), before);
    }
#endif
}

TEST_F(FaultTest, FoldersAndFilesThatRefuseAccess)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX modes, checked from a child switched to an unprivileged user; "
                    "Windows has its own refusals, tested in FilesHeldOrProtectedOnWindows";
#else
    // The modes refuse everybody, the owner included: run as root, the
    // child becomes nobody (root passes any mode), and as any other user it
    // runs as the owner of the files.
    constexpr auto readOnlyFolder = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
        fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;
    struct Case {
        const char* what;
        bool join;
        std::function<void()> arrange;
        ErrorKind kind;
        const char* mentions;
    };
    const Case cases[] = {
        { "split in a folder that refuses writing", false, [&] { fs::permissions(dir_, readOnlyFolder); },
          ErrorKind::AccessDenied, "ne peut être écrit (droit d'écriture)" },
        { "split of a source that cannot be read", false,
          [&] { fs::permissions(Path("film.avi"), fs::perms::owner_write); }, ErrorKind::AccessDenied, "film.avi" },
        { "join in a folder that refuses writing", true, [&] { fs::permissions(dir_, readOnlyFolder); },
          ErrorKind::AccessDenied, "ne peut être écrit (droit d'écriture)" },
        { "join with a part that cannot be read", true,
          [&] { fs::permissions(Path("film.002"), fs::perms::owner_write); }, ErrorKind::AccessDenied, "film.002" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reachable by the unprivileged child; the case's modes then decide.
        fs::permissions(dir_, fs::perms::all);
        for (const auto& e : fs::directory_iterator(dir_))
            fs::remove_all(e.path());
        if (c.join) {
            MakeSetWithOutput(300 * 1024, 100);
        } else {
            Write("film.avi", RandomBytes(300 * 1024, 5));
            Write("film.009", "from an older set");
        }
        for (const auto& e : fs::directory_iterator(dir_))
            fs::permissions(e.path(),
                            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
        const auto before = Snapshot(); // while the test runner may still read everything
        c.arrange();
        const Outcome o = RunInChild({ .asUnprivileged = true, .workIn = dir_ }, [&] {
            RecordingHost host;
            if (c.join)
                JoinFiles("film.001", host);
            else
                SplitFile("film.avi", 100, host);
        });
        fs::permissions(dir_, fs::perms::all);
        EXPECT_EQ(o.kind, c.kind) << o;
        EXPECT_TRUE(Mentions(o, c.mentions)) << o;
        for (const auto& e : fs::directory_iterator(dir_))
            fs::permissions(e.path(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(Snapshot(), before);
    }
#endif
}

// The join reads the set through the files it opened at its one look:
// what happens at the names afterwards changes nothing, and a part cut
// short under it is refused.
TEST_F(FaultTest, PartsChangingUnderAJoin)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* refusedNaming; // nullptr: joined, the original bytes
    };
    const Case cases[] = {
        { "a part vanishes", [&] { fs::remove(Path("film.003")); }, nullptr },
#ifndef _WIN32 // Windows renames nothing over a file held open
        { "a part renamed over",
          [&] {
              Write("other", std::string(1024, 'x'));
              fs::rename(Path("other"), Path("film.003"));
          },
          nullptr },
#endif
        { "the side file renamed over",
          [&] {
              Write("other", "film.003 00000000\r\n");
              fs::rename(Path("other"), Path("film.sfv"));
          },
          nullptr },
        { "a part grows", [&] { std::ofstream(Path("film.003"), std::ios::app) << "more"; }, "film.003" },
        { "the first part shrinks", [&] { fs::resize_file(Path("film.001"), 500); }, "film.001" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& e : fs::directory_iterator(dir_))
            fs::remove_all(e.path());
        const std::string source = MakeSetWithOutput(4 * 1024, 1);
        RecordingHost host;
        // Pump 1 comes after the look at the set and before the helper
        // copies it.
        host.onPump = [&](int pump) {
            if (pump == 1)
                c.change();
        };
        const auto before = Snapshot();
        const Outcome o = Capture([&] { JoinFiles(Path("film.001"), host); });
        if (!c.refusedNaming) {
            EXPECT_FALSE(o.failed) << o;
            EXPECT_EQ(Read("film_Qorvan.avi"), source);
            continue;
        }
        EXPECT_TRUE(o.failed);
        EXPECT_TRUE(Mentions(o, c.refusedNaming)) << o;
        auto after = Snapshot();
        auto expected = before;
        after.erase(c.refusedNaming);
        expected.erase(c.refusedNaming);
        EXPECT_EQ(after, expected) << "no partial output, the older one intact";
        EXPECT_EQ(Read("film_Qorvan.avi"), "précieux");
        EXPECT_TRUE(host.messages.empty());
    }
}

// A part rewritten in place between the copy of its bytes and their check
// (a download or a repair tool finishing it, through the copy's pause) is
// refused, list or no list, whether it was copied damaged and repaired
// meanwhile or copied sound and damaged meanwhile: never other bytes, nor
// bytes of a part that was still changing, with success.
TEST_F(FaultTest, PartRewrittenInPlaceBetweenCopyAndCheck)
{
    const auto hexOf = [](Digest::Algorithm algorithm, const std::string& bytes) {
        Digest digest(algorithm);
        digest.Update(bytes.data(), bytes.size());
        return Digest::Hex(digest.Final());
    };
    const auto plainParts = [this](const std::string& source) {
        for (std::size_t k = 0; k * 1024 < source.size(); ++k)
            Write("film.avi" + PartSuffix(static_cast<int>(k + 1)), source.substr(k * 1024, 1024));
    };
    struct Set {
        const char* what;
        std::function<void(const std::string& source)> make; // sound parts and their side file
        const char* first;
        const char* second;
        const char* output;
        bool plain;
    };
    const Set sets[] = {
        { "ours, .sfv",
          [this](const std::string& source) {
              Write("film.avi", source);
              RecordingHost host;
              SplitFile(Path("film.avi"), 1, host);
              fs::remove(Path("film.avi"));
          },
          "film.001", "film.002", "film_Qorvan.avi", false },
        { "ours, no list",
          [this](const std::string& source) {
              Write("film.avi", source);
              RecordingHost host;
              SplitFile(Path("film.avi"), 1, host, { .writeSideFile = false });
              fs::remove(Path("film.avi"));
          },
          "film.001", "film.002", "film_Qorvan.avi", false },
        { "plain, .md5 of each part",
          [&](const std::string& source) {
              plainParts(source);
              std::string list;
              for (int k = 1; k <= 3; ++k)
                  list += hexOf(Digest::Algorithm::Md5, Read("film.avi" + PartSuffix(k))) + "  film.avi" +
                      PartSuffix(k) + "\n";
              Write("film.avi.md5", list);
          },
          "film.avi.001", "film.avi.002", "film.avi", true },
        { "plain, .sha256 of the whole file",
          [&](const std::string& source) {
              plainParts(source);
              Write("film.avi.sha256", hexOf(Digest::Algorithm::Sha256, source) + "  film.avi\n");
          },
          "film.avi.001", "film.avi.002", "film.avi", true },
    };
    const auto flipInPlace = [this](const std::string& name) {
        std::fstream part(FsPath(Path(name)), std::ios::in | std::ios::out | std::ios::binary);
        part.seekg(100);
        const char c = static_cast<char>(part.get());
        part.seekp(100);
        part.put(static_cast<char>(c ^ 0x20));
    };
    for (const Set& set : sets) {
        for (const bool repaired : { true, false }) {
            for (const bool buffered : { false, true }) {
                SCOPED_TRACE(std::string(set.what) + (repaired ? ", repaired" : ", damaged") +
                             (buffered ? " after a buffered copy" : " after an in-kernel copy"));
                Reset();
                const std::string source = RandomBytes(2500, 23);
                set.make(source);
                if (repaired)
                    flipInPlace(set.second); // damaged until the copy has taken it
                auto before = Snapshot();
                bool rewritten = false;
                RecordingHost host;
                const JoinOptions options{ .plain = set.plain, .environment = { .portableCopy = buffered } };
                const Outcome o = Capture([&] {
                    JoinFiles(Path(set.first), host, options, [&](int index) {
                        if (index == 1 && !rewritten)
                            flipInPlace(set.second);
                        rewritten = rewritten || index == 1;
                    });
                });
                ASSERT_TRUE(rewritten);
                EXPECT_TRUE(o.failed);
                EXPECT_EQ(o.kind, ErrorKind::DamagedSet) << o;
                EXPECT_TRUE(Mentions(o, set.second)) << o;
                EXPECT_TRUE(Mentions(o, "a changé pendant la jonction")) << o;
                auto after = Snapshot();
                if (repaired) {
                    EXPECT_EQ(after[set.second], source.substr(1024, 1024)) << "the part is sound again";
                }
                after.erase(set.second);
                before.erase(set.second);
                EXPECT_EQ(after, before) << "nothing written, nothing hidden left";
            }
        }
    }
}

TEST_F(FaultTest, EveryPathClosesWhatItOpened)
{
#ifdef _WIN32
    // No descriptor table to count: a file this process still holds (a
    // temporary that could not be removed included) cannot be opened
    // without sharing.
    const auto openDescriptors = [&] {
        std::size_t n = 0;
        for (const auto& e : fs::directory_iterator(dir_)) {
            const HANDLE h = ::CreateFileW(e.path().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                           FILE_FLAG_BACKUP_SEMANTICS, nullptr);
            if (h == INVALID_HANDLE_VALUE)
                ++n;
            else
                ::CloseHandle(h);
        }
        return n;
    };
#else
    const auto openDescriptors = [] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd"))
            ++n;
        return n;
    };
    if (!fs::exists("/proc/self/fd"))
        GTEST_SKIP() << "no /proc here";
#endif

    const auto throwAt = [](int at) {
        return [at](int pump) {
            if (pump == at)
                throw std::runtime_error("arrêt");
        };
    };
    // The cases read them; the loop below sets their copy.
    SplitOptions splitting;
    JoinOptions joining;
    struct Case {
        const char* what;
        std::function<void(RecordingHost&)> run;
        std::function<void(int)> onPump;
    };
    const Case cases[] = {
        { "split", [&](RecordingHost& h) { SplitFile(Path("film.avi"), 1, h, splitting); }, nullptr },
        { "join", [&](RecordingHost& h) { JoinFiles(Path("film.001"), h, joining); }, nullptr },
        { "split of a missing source", [&](RecordingHost& h) { SplitFile(Path("absent.avi"), 1, h, splitting); },
          nullptr },
        { "split with a size of 0", [&](RecordingHost& h) { SplitFile(Path("film.avi"), 0, h, splitting); }, nullptr },
        { "split of a source named as its part", [&](RecordingHost& h) { SplitFile(Path("x.001"), 1, h, splitting); },
          nullptr },
        { "split of a folder", [&](RecordingHost& h) { SplitFile(dir_, 1, h, splitting); }, nullptr },
        { "split stopped half-way", [&](RecordingHost& h) { SplitFile(Path("film.avi"), 1, h, splitting); },
          throwAt(3) },
        { "join of a damaged set", [&](RecordingHost& h) { JoinFiles(Path("bad.001"), h, joining); }, nullptr },
        { "join of a missing part", [&](RecordingHost& h) { JoinFiles(Path("gap.001"), h, joining); }, nullptr },
        { "join stopped half-way", [&](RecordingHost& h) { JoinFiles(Path("film.001"), h, joining); }, throwAt(3) },
        { "nested split refused", [&](RecordingHost& h) { SplitFile(Path("film.avi"), 1, h, splitting); },
          [&](int pump) {
              if (pump == 2) {
                  RecordingHost inner;
                  SplitFile(Path("film.avi"), 2, inner, splitting);
              }
          } },
    };
    for (bool buffered : { false, true }) {
        splitting.environment.portableCopy = joining.environment.portableCopy = buffered;
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (buffered ? ", buffered copy" : ""));
            for (const auto& e : fs::directory_iterator(dir_))
                fs::remove_all(e.path());
            Write("film.avi", RandomBytes(5 * 1024, 8));
            Write("x.001", "abc");
            Write("bad.001", "avi  0x2data");
            Write("gap.001", "avi  003data");
            Write("gap.003", "da");
            {
                RecordingHost quiet;
                SplitFile(Path("film.avi"), 1, quiet, splitting);
            }
            const std::size_t before = openDescriptors();
            RecordingHost host;
            host.onPump = c.onPump;
            try {
                c.run(host);
            } catch (const std::exception&) {
            }
            EXPECT_EQ(openDescriptors(), before);
        }
    }
}
