// SPDX-License-Identifier: MIT
// Other operations at work on the same set: the lock, a source that
// changes while it is cut, a source that is a file of the set, a commit
// that fails or is killed at each of its steps, what killed runs leave
// behind, and the culprit a check names.
#include "engine_fixture.h"
#include "recording_host.h"

#include <fonctions/fonctions.h>
#include "format/hiddennames.h"
#include "commit/setlock.h"
#include "format/setnames.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Fonctions;
namespace fs = std::filesystem;

namespace {

// Messages put a no-break space inside « » and before a colon, so expected texts are built with
// this constant rather than a plain space.
const std::string kNbsp = "\u00A0";

// Each test calls Reset and then MakeOlderSet so that every case starts from the same folder; the
// file helpers come from EngineFixture.
class SetSafetyTest : public EngineFixture {
protected:
    // An older set of five parts and its side file, from olderSource_.
    void MakeOlderSet()
    {
        // Kept so that a later join can be compared with it: a set that must be left as it was has
        // to rebuild exactly these bytes.
        olderSource_ = RandomBytes(5000, 3);
        Write("film.avi", olderSource_);
        RecordingHost host;
        // With a size of 1, 5000 bytes give film.001 to film.005 here, just as 3000 bytes give
        // other.001 to other.003 further down.
        SplitFile(Path("film.avi"), 1, host);
    }

    // What a join of film.001 gives, or "refused".
    std::string JoinResult()
    {
        RecordingHost host;
        try {
            // A refused join returns before anything is read, so no rebuilt file is left to
            // remove.
            JoinFiles(Path("film.001"), host);
        } catch (const EngineError&) {
            return "refused";
        }
        std::string out = Read("film_Qorvan.avi");
        // Removing the rebuilt file keeps it out of later snapshots and joins; "refused" cannot be
        // mistaken for a result, since every source compared with it is thousands of random bytes
        // long.
        fs::remove(Path("film_Qorvan.avi"));
        return out;
    }

    // Lists names with a leading dot, as the lock, journal, kept and temporary files of a commit
    // have, in Snapshot's order; the leftovers test compares this with a sorted list.
    std::vector<std::string> Hidden() const
    {
        std::vector<std::string> names;
        for (const auto& [name, bytes] : Snapshot())
            if (name[0] == '.')
                names.push_back(name);
        return names;
    }

    std::string olderSource_;
};

// Default-constructed, it means the operation threw nothing; its kind is then IoError, which never
// matches a test that expects Busy or InvalidArgument.
struct Failure {
    bool failed = false;
    ErrorKind kind = ErrorKind::IoError;
    std::string text;
};

// Catches only EngineError, so any other exception still escapes and fails the test.
Failure Try(const std::function<void()>& op)
{
    try {
        op();
    } catch (const EngineError& e) {
        return { true, e.kind(), e.what() };
    }
    return {};
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST_F(SetSafetyTest, ASecondOperationOnTheSetIsRefusedAtOnceAndOtherSetsGoOn)
{
    MakeOlderSet();
    Write("other.avi", RandomBytes(3000, 4));
    const auto before = Snapshot();
    {
        // The lock lives only inside this block; its holder's note is what the refusals must
        // quote, and its release before the final snapshot is what lets no lock file remain.
        const SetLock held(SetNames(Path("film.avi")), "découpage de « film.mkv »");
        const std::function<void()> ops[] = {
            [&] {
                RecordingHost h;
                SplitFile(Path("film.avi"), 2, h);
            },
            [&] {
                RecordingHost h;
                JoinFiles(Path("film.001"), h);
            },
            [&] {
                RecordingHost h;
                VerifySet(Path("film.001"), h);
            },
        };
        // Split, join and check are each refused with Busy rather than waiting, and each message
        // names both the set's first part and the holder's note.
        for (const auto& op : ops) {
            const Failure f = Try(op);
            EXPECT_EQ(f.kind, ErrorKind::Busy) << f.text;
            EXPECT_TRUE(Has(f.text, "film.001") && Has(f.text, "découpage de «\u00A0film.mkv\u00A0»")) << f.text;
        }
        RecordingHost h;
        // A different base in the same folder takes its own lock, so it must go through while
        // film's lock is held.
        SplitFile(Path("other.avi"), 1, h); // another base, the same folder
        EXPECT_TRUE(Exists("other.003"));
    }
    auto after = Snapshot();
    for (const char* name : { "other.001", "other.002", "other.003", "other.sfv" })
        after.erase(name);
    // Only other's new files are taken out, so any leftover of film's set, including a lock file,
    // would make the snapshots differ.
    EXPECT_EQ(after, before) << "the set as it was, and no lock file left";
}

TEST_F(SetSafetyTest, ASourceThatChangesWhileItIsCutIsRefused)
{
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        { "rewritten in place",
          [&] {
              std::fstream f(FsPath(Path("film.avi")), std::ios::in | std::ios::out | std::ios::binary);
              f.seekp(2500);
              f << "changed";
          } },
        { "appended to", [&] { std::ofstream(FsPath(Path("film.avi")), std::ios::app) << "more"; } },
        { "truncated", [&] { fs::resize_file(Path("film.avi"), 1500); } },
#ifndef _WIN32 // Windows renames nothing over a file held open
        { "renamed over",
          [&] {
              Write("new.avi", RandomBytes(3000, 9));
              fs::rename(Path("new.avi"), Path("film.avi"));
          } },
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        MakeOlderSet();
        // A newer 3000-byte source that would replace the five-part set; after the change, the
        // join must still give the older bytes.
        Write("film.avi", RandomBytes(3000, 7));
        RecordingHost host;
        // Pump 1: the source is open and known, nothing copied yet.
        host.onPump = [&](int pump) {
            if (pump == 1)
                c.change();
        };
        auto before = Snapshot();
        const Failure f = Try([&] { SplitFile(Path("film.avi"), 1, host); });
        EXPECT_TRUE(f.failed);
        EXPECT_TRUE(Has(f.text, "film.avi") &&
                    Has(f.text, "a changé pendant le découpage" + kNbsp + ": rien n'a été modifié"))
            << f.text;
        auto after = Snapshot();
        // The change itself alters film.avi, so only the other files are held to be untouched.
        before.erase("film.avi");
        after.erase("film.avi");
        EXPECT_EQ(after, before);
        EXPECT_EQ(JoinResult(), olderSource_);
    }
}

TEST_F(SetSafetyTest, ASourceThatIsAFileOfTheSetIsRefused)
{
    struct Case {
        const char* what;
        const char* source;
        bool olderSet;
        bool sideFile;
    };
    const Case cases[] = {
        { "the side file beside its set", "film.sfv", true, true },
        { "the side file beside its set, without a side file", "film.sfv", true, false },
        { "a part beside its set", "film.003", true, true },
        { "a part beyond the new count beside its set", "film.005", true, false },
        { "a lone side file, without a side file", "film.sfv", false, false },
#ifndef _WIN32
        // Whatever its name: a link to the set's side file.
        { "a link to the side file beside its set, without a side file", "film.xyz", true, false },
#endif
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        // The older set without its source, so that the only thing a split could read is a file of
        // the set itself.
        if (c.olderSet) {
            MakeOlderSet();
            fs::remove(Path("film.avi"));
        } else {
            Write("film.sfv", RandomBytes(3000, 5));
        }
        // The link's target is named relative to the link, so it resolves to the set's own side
        // file in the same folder.
        if (std::string(c.source) == "film.xyz")
            fs::create_symlink("film.sfv", Path("film.xyz"));
        const auto before = Snapshot();
        RecordingHost host;
        SplitOptions options;
        options.writeSideFile = c.sideFile;
        const Failure f = Try([&] { SplitFile(Path(c.source), 1, host, options); });
        EXPECT_EQ(f.kind, ErrorKind::InvalidArgument) << f.text;
        EXPECT_TRUE(Has(f.text, c.source)) << f.text;
        // Even with writeSideFile off, the refusal must be about the source being a file of the
        // set, not about the missing side file.
        EXPECT_FALSE(Has(f.text, "sans fichier de contrôle")) << f.text;
        EXPECT_EQ(Snapshot(), before);
    }
}

#ifndef _WIN32
// A lock is whole from the moment its name appears: readable by every user
// who may work on the set whatever the umask, one name, its holder's note.
TEST_F(SetSafetyTest, TheLockIsBornWithItsFinalMode)
{
    MakeOlderSet();
    // Under umask 077 a file created with a default mode would end up 0600; expecting 0644 shows
    // the lock's mode is set whatever the umask.
    const mode_t old = ::umask(077);
    struct stat seen { };
    std::string note;
    SplitOptions options;
    // When the journal step is reached the lock already exists, so this sees it as other users
    // would during the commit.
    options.environment.commitStep = [&](const std::string& step) {
        if (step == "journal") {
            ::stat(Path(".film.lock").c_str(), &seen);
            note = Read(".film.lock");
        }
    };
    RecordingHost host;
    SplitFile(Path("film.avi"), 1, host, options);
    ::umask(old);
    EXPECT_EQ(seen.st_mode & 07777, 0644u);
    // One link means the lock was not made under another name and then linked into place.
    EXPECT_EQ(seen.st_nlink, 1u);
    EXPECT_TRUE(Has(note, "découpage de")) << note;
    EXPECT_FALSE(Exists(".film.lock")) << "gone with its holder";
}
#endif

// The test seam fails the nth call of one step of the commit.
TEST_F(SetSafetyTest, ACommitThatFailsAtAnyStepPutsTheOlderSetBack)
{
    const std::pair<const char*, int> steps[] = { { "journal", 1 }, { "aside", 1 }, { "aside", 2 }, { "aside", 4 },
                                                  { "place", 1 },   { "place", 3 }, { "key", 1 } };
    for (const auto& [step, nth] : steps) {
        SCOPED_TRACE(std::string(step) + " " + std::to_string(nth));
        Reset();
        MakeOlderSet();
        Write("film.avi", RandomBytes(3000, 8));
        const auto before = Snapshot();
        int calls = 0;
        SplitOptions options;
        // step and nth are copied per case; calls counts only calls of the chosen step, so
        // {"aside", 4} fails on the fourth aside move.
        options.environment.commitStep = [&, step = std::string(step), nth = nth](const std::string& s) {
            if (s == step && ++calls == nth)
                throw EngineError(ErrorKind::IoError, "Panne simulée.", "");
        };
        RecordingHost host;
        const Failure f = Try([&] { SplitFile(Path("film.avi"), 1, host, options); });
        EXPECT_TRUE(f.failed);
        // Before the first rename nothing was changed, and the message says so.
        const bool renamed = std::string(step) != "journal" && !(std::string(step) == "aside" && nth == 1);
        EXPECT_TRUE(Has(f.text, renamed ? "remis en place, tels qu'ils étaient" : "Rien n'a été modifié")) << f.text;
        // The snapshot was taken after the newer source was written, so the newer film.avi, the
        // older parts and the side file must all match byte for byte.
        EXPECT_EQ(Snapshot(), before) << "the older set byte for byte, nothing hidden left";
    }
}

#ifndef _WIN32
// A commit killed at each of its steps: the next run on the set finds the
// older set whole (killed before the key) or the newer one (after), says
// so, and leaves nothing hidden.
TEST_F(SetSafetyTest, ACommitKilledAtAnyStepIsSettledByTheNextRun)
{
    struct Case {
        const char* step;
        int nth;
        bool newer;
        std::string said; // by the run that settles it
    };
    const Case cases[] = {
        { "journal", 1, false, "" },
        { "aside", 1, false, "rien n'avait encore été remplacé" },
        // The older part 1 and side file went aside before the third move.
        { "aside", 3, false, Quoted("film.001") + " et " + Quoted("film.sfv") + " ont été remis en place" },
        { "place", 1, false, "4 fichiers ont été remis en place" },
        { "place", 3, false, "4 fichiers ont été remis en place" },
        { "key", 1, false, "4 fichiers ont été remis en place" },
        { "tidy", 1, true, "complets et ont été gardés" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " " + std::to_string(c.nth));
        Reset();
        MakeOlderSet();
        const std::string newer = RandomBytes(3000, 8);
        Write("film.avi", newer);
        // SIGKILL gives the child no chance to unwind, so no destructor, rollback or lock release
        // runs, as in a real crash.
        const pid_t pid = ::fork();
        if (pid == 0) {
            int calls = 0;
            SplitOptions options;
            options.environment.commitStep = [&](const std::string& s) {
                if (s == c.step && ++calls == c.nth)
                    ::raise(SIGKILL);
            };
            RecordingHost host;
            try {
                SplitFile(Path("film.avi"), 1, host, options);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Fails if the chosen step never came, since the child would then exit normally instead of
        // being killed.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        RecordingHost check;
        // This check is the next run on the set; it settles the killed commit before reporting, so
        // no problems may remain.
        const SetVerification v = VerifySet(Path("film.001"), check);
        EXPECT_TRUE(v.problems.empty());
        // An empty expected text skips the message check for that case.
        if (!c.said.empty()) {
            ASSERT_FALSE(check.messages.empty());
            EXPECT_TRUE(Has(check.messages[0].text, c.said)) << check.messages[0].text;
        }
        EXPECT_EQ(JoinResult(), c.newer ? newer : olderSource_);
        EXPECT_TRUE(Hidden().empty()) << ::testing::PrintToString(Hidden());
    }
}

// A join killed in its commit or in its copy: check settles the rebuilt
// file and counts what is left of it; the next split clears it.
TEST_F(SetSafetyTest, AKilledJoinIsSeenByCheckAndClearedBySplit)
{
    for (const char* step : { "key", "journal" }) {
        SCOPED_TRACE(step);
        Reset();
        MakeOlderSet();
        // A small earlier rebuilt file stands for the user's; every killed join must give exactly
        // these bytes back.
        Write("film_Qorvan.avi", "earlier");
        const pid_t pid = ::fork();
        if (pid == 0) {
            JoinOptions options;
            options.environment.commitStep = [&](const std::string& s) {
                if (s == step)
                    ::raise(SIGKILL);
            };
            RecordingHost host;
            try {
                JoinFiles(Path("film.001"), host, options);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
        RecordingHost check;
        const SetVerification v = VerifySet(Path("film.001"), check);
        EXPECT_EQ(Read("film_Qorvan.avi"), "earlier") << "the user's earlier rebuilt file back";
        // Killed at the key, the check puts the earlier file back and counts no leftovers; killed
        // at the journal, the rebuilt file's temporary is the one leftover it counts.
        if (std::string(step) == "key") {
            ASSERT_FALSE(check.messages.empty());
            EXPECT_TRUE(Has(check.messages[0].text, Quoted("film_Qorvan.avi") + " a été remis en place"))
                << check.messages[0].text;
            EXPECT_TRUE(v.leftovers.empty());
        } else {
            EXPECT_EQ(v.leftovers.size(), 1u) << "the rebuilt file's temporary";
        }
        RecordingHost split;
        // A split on the same set after the check must clear whatever hidden file the join left.
        SplitFile(Path("film.avi"), 1, split);
        EXPECT_TRUE(Hidden().empty()) << ::testing::PrintToString(Hidden());
    }
}
#else
TEST_F(SetSafetyTest, ACommitKilledAtAnyStepIsSettledByTheNextRun)
{
    GTEST_SKIP() << "needs fork() to kill a run in mid-commit; the journal and its recovery are the same "
                    "code on Windows";
}
#endif

// A check lists them; a check that clears them, or the next join, removes
// them and nothing else.
TEST_F(SetSafetyTest, LeftoversOfKilledRunsAreListedByCheckAndClearedByTheNextRun)
{
    for (const bool byCheck : { true, false }) {
        SCOPED_TRACE(byCheck ? "a check that clears" : "a join");
        Reset();
        MakeOlderSet();
        const HiddenNames film("film", 255);
        const HiddenNames rebuilt("film_Qorvan.avi", 255);
        // 600 KiB plus 500 KiB of the set's own files, plus one byte of the rebuilt file's
        // temporary, make the 1100 × 1024 + 1 bytes expected below.
        Write(film.Temporary("film.002", "AbCdEf"), std::string(600 * 1024, 'x'));
        Write(film.Kept("film.001", "AbCdEf"), std::string(500 * 1024, 'y'));
        Write(rebuilt.Temporary("film_Qorvan.avi", "Xy12Zw"), "z");
        // The plain set film.avi rebuilds film_Qorvan.avi too; its files and
        // another set's are theirs, whatever their names start with.
        const std::vector<std::string> others = { HiddenNames("film.avi", 255).Temporary("film.avi.002", "AbCdEf"),
                                                  HiddenNames("other", 255).Temporary("other.001", "AbCdEf"),
                                                  ".film.002.notag.tmp", ".film.002.AbCdEf.tmp" };
        // Look-alike names that belong to the plain set, to another set or to no tag; neither a
        // count nor a clear may include them.
        for (const auto& name : others)
            Write(name, "not this set's");

        RecordingHost check;
        const SetVerification v = VerifySet(Path("film.001"), check);
        // Two of the set's files and one of its rebuilt file's; the four look-alikes are not
        // counted.
        EXPECT_EQ(v.leftovers.size(), 3u) << "the set's and its rebuilt file's";
        EXPECT_EQ(v.leftoverBytes, 1100u * 1024 + 1);
        EXPECT_TRUE(Exists(film.Temporary("film.002", "AbCdEf"))) << "a check writes nothing";

        RecordingHost clearer;
        if (byCheck) {
            // Clearing reports the same three files and bytes that the plain check listed.
            const SetVerification c = VerifySet(Path("film.001"), clearer, {}, LeftoverFiles::Clear);
            EXPECT_EQ(c.cleared.size(), 3u);
            EXPECT_EQ(c.clearedBytes, 1100u * 1024 + 1);
            EXPECT_TRUE(c.leftovers.empty() && c.problems.empty());
        } else {
            JoinFiles(Path("film.001"), clearer);
        }
        ASSERT_GE(clearer.messages.size(), 2u);
        // The first message covers the set's two files, 1100 KiB shown as 1,1 Mo; the second
        // covers the rebuilt file's single temporary.
        EXPECT_TRUE(Has(clearer.messages[0].text, "2 fichiers") && Has(clearer.messages[0].text, "1,1 Mo libérés"))
            << clearer.messages[0].text;
        EXPECT_TRUE(Has(clearer.messages[1].text, "1 fichier") && Has(clearer.messages[1].text, "film_Qorvan.avi"))
            << clearer.messages[1].text;
        // What is left hidden must be exactly the look-alikes, so clearing removed the three
        // leftovers and nothing else.
        auto expected = others;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Hidden(), expected);
    }
}

TEST_F(SetSafetyTest, CheckNamesTheRightCulprit)
{
    struct Case {
        const char* what;
        bool sideFile;
        std::function<void()> damage;
        const char* culprit;
    };
    const Case cases[] = {
        { "part 1 truncated", true, [&] { fs::resize_file(Path("film.001"), 600); }, "film.001" },
        { "part 1 truncated, no side file", false, [&] { fs::resize_file(Path("film.001"), 600); }, "film.001" },
        { "part 1 shortened to its header", true, [&] { fs::resize_file(Path("film.001"), 8); }, "film.001" },
        { "part 1 shortened to its header, no side file", false, [&] { fs::resize_file(Path("film.001"), 8); },
          "film.001" },
        { "a foreign side file", true, [&] { Write("film.sfv", "other.001 12345678\r\nother.002 9ABCDEF0\r\n"); },
          "film.sfv" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        MakeOlderSet();
        // Without the side file, the culprit must be found from the parts alone.
        if (!c.sideFile)
            fs::remove(Path("film.sfv"));
        c.damage();
        RecordingHost host;
        const SetVerification v = VerifySet(Path("film.001"), host);
        // Exactly one problem: damage to one file must not be blamed on the others as well.
        ASSERT_EQ(v.problems.size(), 1u);
        // The path found is compared as a bare file name, so the right file is named whatever
        // folder it sits in.
        EXPECT_EQ(SplitPath(v.problems[0].path, true), c.culprit) << v.problems[0].description;
    }
}
