// SPDX-License-Identifier: MIT
// A re-split or a join replaces the older files whole or not at all: a
// failure, a cancel or a refusal leaves the folder byte for byte and mode
// for mode as it was; a success leaves exactly the new set, as private as
// its source.
#include "engine_fixture.h"
#include <fonctions/fonctions.h>
#include "recording_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

using namespace Fonctions;
namespace fs = std::filesystem;

namespace {

// Cancels once every byte is copied: while the new files are flushed, or
// at the last call before they replace the older ones.
class CancelWhenCopied : public RecordingHost {
public:
    void Progress(const ProgressInfo& p) override { copied = copied || (p.total > 0 && p.done == p.total); }
    bool CancelRequested() override { return copied; }
    bool copied = false;
};

class TransactionTest : public EngineFixture {
protected:
    // An older set of 5 parts from an older film.avi with its joined
    // output, then a new, longer film.avi.
    void MakeOlderSet()
    {
        older_ = RandomBytes(5000, 31);
        Write("film.avi", older_);
        RecordingHost quiet;
        SplitFile(Path("film.avi"), 1, quiet);
        JoinFiles(Path("film.001"), quiet);
        newer_ = RandomBytes(7000, 32);
        Write("film.avi", newer_);
    }

    std::string older_;
    std::string newer_;
};

} // namespace

TEST_F(TransactionTest, FailuresAndCancelsLeaveTheOlderFilesAsTheyWere)
{
    struct Case {
        const char* what;
        bool join;
        std::function<void(RecordingHost&)> arrange;
        ErrorKind kind;
        const char* changedByTheTest; // left out of the comparison
    };
    const Case cases[] = {
        { "a folder takes a part's name during the copy", false,
          [&](RecordingHost& h) {
              h.onPump = [&](int pump) {
                  if (pump == 3)
                      fs::create_directory(Path("film.006"));
              };
          },
          ErrorKind::InvalidArgument, "film.006" },
        { "the source shrinks during the copy", false,
          [&](RecordingHost& h) {
              h.onPump = [&](int pump) {
                  if (pump == 1) // before the helper copies the set
                      fs::resize_file(Path("film.avi"), 3000);
              };
          },
          ErrorKind::DamagedSet, "film.avi" },
        { "split cancelled at part 4", false, [](RecordingHost& h) { h.cancelAtPump = 4; }, ErrorKind::Cancelled, "" },
        { "split cancelled once every byte is copied", false, nullptr, ErrorKind::Cancelled, "" },
        { "join cancelled at part 3", true, [](RecordingHost& h) { h.cancelAtPump = 3; }, ErrorKind::Cancelled, "" },
        { "join cancelled once every byte is copied", true, nullptr, ErrorKind::Cancelled, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        MakeOlderSet();
        fs::permissions(Path("film.003"), fs::perms::owner_read); // read-only parts are replaced all the same
        const auto before = Snapshot();
        const auto modesBefore = Modes();

        CancelWhenCopied lateCanceller;
        RecordingHost plain;
        RecordingHost& host = c.arrange ? plain : lateCanceller;
        if (c.arrange)
            c.arrange(plain);
        try {
            if (c.join)
                JoinFiles(Path("film.001"), host);
            else
                SplitFile(Path("film.avi"), 1, host);
            ADD_FAILURE() << "no error";
        } catch (const EngineError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            if (c.kind == ErrorKind::Cancelled) {
                EXPECT_STREQ(e.what(), kCancelledText);
            }
        }
        auto after = Snapshot();
        auto modesAfter = Modes();
        auto expected = before;
        auto modesExpected = modesBefore;
        for (auto* m : { &after, &expected })
            m->erase(c.changedByTheTest);
        for (auto* m : { &modesAfter, &modesExpected })
            m->erase(c.changedByTheTest);
        EXPECT_EQ(after, expected) << "no temporary left, every older file as it was";
        EXPECT_EQ(modesAfter, modesExpected);
        EXPECT_TRUE(host.messages.empty());
    }
}

TEST_F(TransactionTest, AReSplitReplacesTheOlderSetWhole)
{
    MakeOlderSet();
    Write("film.avi", RandomBytes(3500, 33)); // 4 parts now: the older part 5 stays, as ever
    const std::string stale = Read("film.005");
    fs::permissions(Path("film.002"), fs::perms::owner_read);
    RecordingHost host;
    std::map<std::string, std::string> atMessage;
    host.onMessage = [&] { atMessage = Snapshot(); };
    SplitFile(Path("film.avi"), 1, host);
    EXPECT_EQ(Read("film.005"), stale);
    fs::rename(Path("film.005"), Path("stale.005"));
    RecordingHost quiet;
    fs::remove(Path("film_Qorvan.avi"));
    JoinFiles(Path("film.001"), quiet);
    EXPECT_EQ(Read("film_Qorvan.avi"), Read("film.avi"));
    EXPECT_EQ(atMessage.size(), 8u)
        << "4 parts, their side file, the stale one, the source, the older output: nothing else";
}

TEST_F(TransactionTest, NewFilesAreAsPrivateAsTheirSource)
{
#ifdef _WIN32
    GTEST_SKIP() << "POSIX permission bits and umask: on Windows, new files take the folder's access rights";
#else
    struct Case {
        unsigned source;
        unsigned umask;
        unsigned expected;
    };
    const Case cases[] = {
        { 0600, 022, 0600 },                       // a private file gives private parts and output
        { 0644, 022, 0644 }, { 0666, 027, 0640 },  // less the umask, as cp without -p
        { 0750, 022, 0750 }, { 04755, 022, 0755 }, // no set-user-ID part
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.source << " under umask " << c.umask);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        Write("film.avi", RandomBytes(3000, 34));
        ::chmod(Path("film.avi").c_str(), c.source);
        const mode_t old = ::umask(c.umask);
        RecordingHost host;
        SplitFile(Path("film.avi"), 1, host);
        fs::remove(Path("film.avi"));
        JoinFiles(Path("film.001"), host);
        ::umask(old);
        // The side file, a list of CRCs, never takes execute bits.
        for (const auto& [name, mode] : Modes())
            EXPECT_EQ(mode, name == "film.sfv" ? (c.expected & ~0111u) : c.expected) << name;
        EXPECT_EQ(Modes().size(), 5u) << "3 parts, their side file and the output";
    }
#endif
}
