// SPDX-License-Identifier: MIT
// The two ways data moves: in the kernel, and through a buffer where the
// kernel declines (other systems, other file systems, odd files).
#include "engine_fixture.h"
#include "platform/file.h"
#include <fonctions/fonctions.h>
#include "copy/eventpacer.h"
#include "copy/rangecopier.h"
#include "copy/rangecopy.h"
#include "recording_host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <filesystem>
#include <thread>
#include <sys/stat.h>

#ifdef _WIN32
#include <windows.h>
#include <winioctl.h>
#endif

using namespace Fonctions;

namespace {

class CopyTest : public EngineFixture {
protected:
    CopyTally Copy(const std::string& fromPath, std::uint64_t fromOffset, std::uint64_t toOffset, std::uint64_t length,
                   std::vector<char>& buffer, const CopySettings& settings = {})
    {
        File from = File::OpenRead(fromPath);
        File to = Fresh("copie.bin");
        target_ = to.path();
        std::uint64_t reported = 0;
        const CopyTally tally = CopyRange(
            from, fromOffset, to, toOffset, length, buffer, [&](std::uint64_t b) { reported += b; }, settings);
        EXPECT_EQ(reported, length);
        to.Close();
        return tally;
    }

    // A new, empty file in the test's folder, in place of one left before.
    File Fresh(const std::string& name)
    {
        std::filesystem::remove(FsPath(Path(name)));
        return File::CreateNew(Path(name));
    }

    std::string target_;
};

} // namespace

TEST_F(CopyTest, BothPathsCopyTheSameBytes)
{
    const std::string data = RandomBytes(3 * 1024 * 1024 + 777, 3);
    Write("source", data);
    struct Case {
        std::uint64_t fromOffset, toOffset, length;
    };
    // Odd offsets, more than one chunk, nothing at all.
    const Case cases[] = {
        { 0, 0, data.size() }, { 8, 0, data.size() - 8 }, { 0, 8, 1 }, { 12345, 3, 2 * 1024 * 1024 + 1 }, { 100, 0, 0 }
    };
    for (bool buffered : { false, true }) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << (buffered ? "buffered " : "kernel ") << c.fromOffset << "+" << c.length
                                            << " -> " << c.toOffset);
            std::vector<char> buffer;
            const CopyTally tally =
                Copy(Path("source"), c.fromOffset, c.toOffset, c.length, buffer, { .portableCopy = buffered });
            EXPECT_EQ(tally.inKernel + tally.buffered, c.length);
            if (buffered) {
                EXPECT_EQ(tally.inKernel, 0u);
            }
            EXPECT_LE(buffer.size(), kCopyBuffer) << "memory does not grow with the length";
            const std::string out = Read(std::filesystem::path(target_).filename().string());
            EXPECT_EQ(out.size(), c.length == 0 ? 0 : c.toOffset + c.length);
            EXPECT_EQ(out.substr(static_cast<std::size_t>(std::min<std::uint64_t>(c.toOffset, out.size()))),
                      data.substr(static_cast<std::size_t>(c.fromOffset), static_cast<std::size_t>(c.length)));
            std::filesystem::remove(target_);
        }
    }
}

TEST_F(CopyTest, SourceEndingEarlyIsAnErrorOnBothPaths)
{
    // The kernel answers 0 at the end of the file; the buffered path then
    // sees the source is short.
    Write("source", RandomBytes(5000, 4));
    for (bool buffered : { false, true }) {
        std::vector<char> buffer;
        try {
            Copy(Path("source"), 0, 0, 6000, buffer, { .portableCopy = buffered });
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::DamagedSet);
            EXPECT_NE(std::string(e.what()).find("source"), std::string::npos) << e.what();
        }
    }
}

TEST_F(CopyTest, DeclinedKernelCopyFallsBackToTheBuffer)
{
#ifdef _WIN32
    GTEST_SKIP() << "Windows has no in-kernel copy: every copy takes the buffered path";
#endif
    // Between two kinds of file system the kernel declines (EXDEV).
    const std::string other = "/dev/shm";
    struct stat a, b;
    if (::stat(other.c_str(), &a) != 0 || ::stat(dir_.c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "no second file system at hand";
    const std::string data = RandomBytes(2 * 1024 * 1024 + 5, 5);
    const std::string source = other + "/qorvan-copy-" + std::to_string(::getpid());
    {
        std::FILE* f = std::fopen(source.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(data.data(), 1, data.size(), f);
        std::fclose(f);
    }
    std::vector<char> buffer;
    const CopyTally tally = Copy(source, 0, 0, data.size(), buffer);
    std::filesystem::remove(source);
    EXPECT_EQ(tally.buffered, data.size());
    EXPECT_EQ(Read(std::filesystem::path(target_).filename().string()), data);
}

TEST_F(CopyTest, SplitAndJoinRoundTripOnTheBufferedPath)
{
    const Environment portable{ .portableCopy = true };
    const std::string data = RandomBytes(300 * 1024 + 1, 6);
    Write("film.avi", data);
    RecordingHost host;
    SplitFile(Path("film.avi"), 100, host, { .environment = portable });
    std::filesystem::rename(Path("film.avi"), Path("source"));
    JoinFiles(Path("film.001"), host, { .environment = portable });
    EXPECT_EQ(Read("film_Qorvan.avi"), data);
    EXPECT_EQ(Read("film.001").substr(0, 8), "avi  004");
    EXPECT_EQ(host.messages.size(), 2u);
}

// A check of Pace::AsWritten is handed the bytes as they stand in the
// output once written, not as the copy read them: a byte changed there
// after its chunk landed shows. Whether the check runs on the helper (as
// fast as the copy: part 1 always starts so) or, once proven slower, on
// the calling thread for the parts that follow.
TEST_F(CopyTest, CheckAsWrittenSeesTheOutputAsItStands)
{
    constexpr std::uint64_t kPart = (std::uint64_t{ 8 } << 20) + 4097; // three parts: past RangeCopier::kJudgedBytes
    const std::string source = RandomBytes(3 * kPart, 31);
    Write("source", source);
    for (const bool slow : { false, true }) {
        for (const bool buffered : { false, true }) {
            SCOPED_TRACE(std::string(slow ? "slow check" : "fast check") + (buffered ? ", buffered" : ", in kernel"));
            File from = File::OpenRead(Path("source"));
            File to = Fresh("copie.bin");
            std::vector<bool> changed(3, false);
            // On the copying thread, through the output's own handle (the
            // only one Windows lets write it meanwhile).
            const auto changeLastByte = [&](int index) {
                if (changed[static_cast<std::size_t>(index)])
                    return;
                changed[static_cast<std::size_t>(index)] = true;
                const std::uint64_t last = to.Size() - 1;
                char c = 0;
                ASSERT_EQ(to.ReadAt(last, &c, 1), 1u);
                c = static_cast<char>(c ^ 0x5a);
                to.WriteAt(last, &c, 1);
            };
            RecordingHost host;
            EventPacer pacer(host, source.size(), 3);
            RangeCopier copier(pacer, { .portableCopy = buffered }, changeLastByte);
            std::vector<std::string> seen(3);
            std::vector<std::thread::id> by(3);
            copier.CopyParts(
                3,
                [&](int i, const RangeCopier::CopyFunction& copy) {
                    copy(from, static_cast<std::uint64_t>(i) * kPart, to, static_cast<std::uint64_t>(i) * kPart, kPart);
                },
                [&](int i, const RangeCopier::Report& report) {
                    const auto index = static_cast<std::size_t>(i);
                    by[index] = std::this_thread::get_id();
                    copier.HashWritten(
                        i, to, index * kPart, kPart,
                        [&](const char* data, std::size_t size) {
                            seen[index].append(data, size);
                            if (slow)
                                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                        },
                        report);
                },
                RangeCopier::Pace::AsWritten);
            to.Close();
            const std::string written = Read("copie.bin");
            ASSERT_EQ(written.size(), source.size());
            EXPECT_TRUE(written != source) << "the output was changed after it was written";
            for (std::size_t i = 0; i < 3; ++i)
                EXPECT_TRUE(seen[i] == written.substr(i * kPart, kPart)) << "part " << i + 1;
            EXPECT_NE(by[0], std::this_thread::get_id()) << "the first part is checked on the helper";
            if (slow) {
                EXPECT_EQ(by[2], std::this_thread::get_id()) << "a slow check goes back beside the copy";
            }
        }
    }
}

TEST_F(CopyTest, NestedOperationFromAPumpInMidCopyIsRefused)
{
    // The helper thread copies while the host pumps: an operation started
    // from there on the same files must be refused, and the outer one
    // must still come out right.
    struct MidCopyHost : RecordingHost {
        void Progress(const Fonctions::ProgressInfo& p) override { midCopy = p.done > 0 && p.done < p.total; }
        bool midCopy = false;
    };
    // Portable: slower, so that pumps fall inside the part.
    const Environment portable{ .portableCopy = true };
    const std::string data = RandomBytes(48 * 1024 * 1024, 7);
    Write("film.avi", data);
    for (bool outerIsJoin : { false, true }) {
        SCOPED_TRACE(outerIsJoin ? "join" : "split");
        MidCopyHost outer;
        int refused = 0;
        int tried = 0;
        outer.onPump = [&](int) {
            if (!outer.midCopy)
                return;
            ++tried;
            RecordingHost inner;
            try {
                // During a split the set's first part does not exist yet.
                if (!outerIsJoin || tried % 2)
                    SplitFile(Path("film.avi"), 1024, inner);
                else
                    JoinFiles(Path("film.001"), inner);
            } catch (const EngineError& e) {
                EXPECT_EQ(e.kind(), ErrorKind::Busy) << e.what();
                ++refused;
            }
        };
        if (outerIsJoin)
            JoinFiles(Path("film.001"), outer, { .environment = portable });
        else
            SplitFile(Path("film.avi"), 64 * 1024, outer, { .environment = portable });
        if (tried == 0)
            GTEST_SKIP() << "the copy ended before any pump fell inside it";
        EXPECT_EQ(refused, tried);
        EXPECT_EQ(outer.messages.size(), 1u);
        EXPECT_FALSE(Exists("film.002"));
        EXPECT_EQ(Read("film.001").size(), data.size() + 8);
        if (outerIsJoin) {
            EXPECT_EQ(Read("film_Qorvan.avi"), data);
        }
    }
}

TEST_F(CopyTest, HostGivingUpInMidCopyWaitsForTheHelperAndCleansUp)
{
    // The host throws from a pump while the helper thread is inside a
    // part: the operation must stop the helper before it removes its
    // files, and leave the folder as it found it.
    struct MidCopyHost : RecordingHost {
        void Progress(const Fonctions::ProgressInfo& p) override { midCopy = p.done > 0 && p.done < p.total; }
        bool midCopy = false;
    };
    const Environment portable{ .portableCopy = true };
    const std::string data = RandomBytes(48 * 1024 * 1024, 8);
    Write("film.avi", data);
    {
        RecordingHost quiet;
        SplitFile(Path("film.avi"), 64 * 1024, quiet, { .environment = portable });
    }
    Write("film_Qorvan.avi", "older output");
    const auto before = Snapshot();
    for (bool join : { false, true }) {
        SCOPED_TRACE(join ? "join" : "split");
        MidCopyHost host;
        bool thrown = false;
        host.onPump = [&](int) {
            if (host.midCopy && !thrown) {
                thrown = true;
                throw std::runtime_error("abandon");
            }
        };
        try {
            if (join)
                JoinFiles(Path("film.001"), host, { .environment = portable });
            else
                SplitFile(Path("film.avi"), 64 * 1024, host, { .environment = portable });
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "abandon");
        }
        if (!thrown)
            GTEST_SKIP() << "the copy ended before any pump fell inside it";
        EXPECT_TRUE(host.messages.empty());
        const auto after = Snapshot();
        EXPECT_EQ(after.size(), before.size()) << "no temporary file left";
        EXPECT_TRUE(after == before) << "source, set and older output untouched";
    }
}

TEST_F(CopyTest, OffsetsBeyondFourGiB)
{
    // An offset cut to 32 bits anywhere would land 4 GiB too early.
    const std::uint64_t beyond = (std::uint64_t{ 1 } << 32) + 5;
    const std::string marker = "loin";
#ifdef _WIN32
    {
        // Sparse, or NTFS would write the 4 GiB of zeros before the marker.
        const HANDLE h = ::CreateFileW(FsPath(Path("grand")).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        DWORD unused = 0;
        ::DeviceIoControl(h, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &unused, nullptr);
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(beyond);
        DWORD put = 0;
        const bool written = ::SetFilePointerEx(h, at, nullptr, FILE_BEGIN) &&
            ::WriteFile(h, marker.data(), static_cast<DWORD>(marker.size()), &put, nullptr);
        ::CloseHandle(h);
        ASSERT_TRUE(written && put == marker.size());
    }
#else
    {
        File f = File::CreateNew(Path("grand"));
        f.WriteAt(beyond, marker.data(), marker.size());
        f.Close();
    }
#endif
    File from = File::OpenRead(Path("grand"));
    EXPECT_EQ(from.Size(), beyond + marker.size());
    std::string got(marker.size(), 'x');
    EXPECT_EQ(from.ReadAt(beyond, got.data(), got.size()), marker.size());
    EXPECT_EQ(got, marker);
    EXPECT_EQ(from.ReadAt(5, got.data(), got.size()), marker.size());
    EXPECT_EQ(got, std::string(marker.size(), '\0'));

    // Both copy paths, from across the 4 GiB line.
    for (bool buffered : { false, true }) {
        File to = Fresh("copie.bin");
        std::vector<char> buffer;
        CopyRange(from, beyond - 2, to, 0, 2 + marker.size(), buffer, [](std::uint64_t) {},
                  { .portableCopy = buffered });
        to.Close();
        const std::string copied = Read(std::filesystem::path(to.path()).filename().string());
        std::filesystem::remove(FsPath(to.path()));
        EXPECT_EQ(copied, std::string(2, '\0') + marker) << (buffered ? "buffered" : "kernel");
    }
}
