// SPDX-License-Identifier: MIT
// What a recovery may do, and what survives it: a run killed at every
// step of a commit, then its recovery killed at every one of its own
// steps, leaves the older or the newer files byte for byte and says which;
// a journal that is not the very file its commit wrote, or that names
// files other than the ones it recorded, moves and removes nothing.
#include "childreport.h"
#include "engine_fixture.h"
#include "recording_host.h"

#include <fonctions/fonctions.h>
#include "checksums/digest.h"
#include "commit/commitjournal.h"
#include "format/hiddennames.h"
#include "platform/folder.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Fonctions;
namespace fs = std::filesystem;

namespace {

[[maybe_unused]] bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class RecoveryTest : public EngineFixture {
protected:
    // An older set of three parts and its side file, from older_; the
    // user's earlier rebuilt file; a newer source, newer_, of two parts.
    void MakeOlderSet()
    {
        older_ = RandomBytes(3000, 41);
        Write("film.avi", older_);
        RecordingHost quiet;
        SplitFile(Path("film.avi"), 1, quiet);
        earlier_ = RandomBytes(2000, 42);
        Write("film_Qorvan.avi", earlier_);
        newer_ = RandomBytes(1500, 43);
        Write("film.avi", newer_);
    }

    // What a join of film.001 gives, or "refused"; the folder as it was.
    std::string Joined()
    {
        const std::string keep = Read("film_Qorvan.avi");
        fs::rename(Path("film_Qorvan.avi"), Path("aside.avi"));
        RecordingHost host;
        std::string out = "refused";
        try {
            JoinFiles(Path("film.001"), host);
            out = Read("film_Qorvan.avi");
        } catch (const EngineError&) {
        }
        fs::remove(Path("film_Qorvan.avi"));
        fs::rename(Path("aside.avi"), Path("film_Qorvan.avi"));
        return out;
    }

    std::string older_;
    std::string earlier_;
    std::string newer_;
};

#ifndef _WIN32
using Operation = std::function<void(const Environment&, RecordingHost&)>;

// Runs op in a child that is killed at the first step when() accepts, and
// whose own commit, when retry is true, fails before it changes anything.
// True when it was killed.
bool KilledWhen(const std::function<bool(const std::string&)>& when, bool retry, const Operation& op)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        Environment environment;
        environment.commitStep = [&](const std::string& step) {
            if (when(step))
                ::raise(SIGKILL);
            if (retry && step == "journal")
                throw EngineError(ErrorKind::IoError, "Panne simulée.", "");
        };
        RecordingHost host;
        try {
            op(environment, host);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Killed at the nth step of its commit (recovery false) or of the
// recovery it begins with (true).
bool KilledAt(int nth, bool recovery, const Operation& op)
{
    int calls = 0;
    return KilledWhen(
        [&](const std::string& step) { return step.starts_with("recover") == recovery && ++calls == nth; }, recovery,
        op);
}
#endif

} // namespace

#ifndef _WIN32
// The way file systems and databases test their logs: every crash point
// of a commit, then every crash point of each recovery of it.
TEST_F(RecoveryTest, AKillAtAnyStepOfACommitOrOfItsRecoveryLeavesTheOlderOrTheNewerFiles)
{
    struct Row {
        const char* what;
        Operation run;
        std::function<std::string()> state; // "older", "newer" or what else is there
    };
    const Row rows[] = {
        { "a split over an older set",
          [&](const Environment& e, RecordingHost& h) {
              SplitOptions o;
              o.environment = e;
              SplitFile(Path("film.avi"), 1, h, o);
          },
          [&] {
              const std::string joined = Joined();
              return joined == older_ ? "older" : joined == newer_ ? "newer" : "neither: " + joined.substr(0, 40);
          } },
        { "a join over the user's earlier file",
          [&](const Environment& e, RecordingHost& h) {
              JoinOptions o;
              o.environment = e;
              JoinFiles(Path("film.001"), h, o);
          },
          [&] {
              const std::string out = Exists("film_Qorvan.avi") ? Read("film_Qorvan.avi") : "missing";
              return out == earlier_ ? "older" : out == older_ ? "newer" : "neither: " + out.substr(0, 40);
          } },
    };
    for (const auto& row : rows) {
        // The steps of a commit that goes through.
        Reset();
        MakeOlderSet();
        std::vector<std::string> steps;
        Environment recorder;
        recorder.commitStep = [&](const std::string& s) { steps.push_back(s); };
        RecordingHost quiet;
        row.run(recorder, quiet);
        ASSERT_GE(steps.size(), 4u);
        for (std::size_t k = 1; k <= steps.size(); ++k) {
            const bool keyPlaced = steps[k - 1] == "tidy";
            std::string first;
            for (int r = 0;; ++r) {
                SCOPED_TRACE(std::string(row.what) + ", killed at " + steps[k - 1] + " (commit step " +
                             std::to_string(k) + "), its recovery killed at step " + std::to_string(r));
                Reset();
                MakeOlderSet();
                ASSERT_TRUE(KilledAt(static_cast<int>(k), false, row.run));
                const bool recoveryKilled = r > 0 && KilledAt(r, true, row.run);
                // The run that finds what is left, its own commit failing.
                RecordingHost host;
                Environment failing;
                failing.commitStep = [](const std::string& s) {
                    if (s == "journal")
                        throw EngineError(ErrorKind::IoError, "Panne simulée.", "");
                };
                try {
                    row.run(failing, host);
                } catch (const EngineError&) {
                }
                const std::string state = row.state();
                EXPECT_EQ(state, keyPlaced ? "newer" : "older");
                for (const auto& m : host.messages) {
                    if (Has(m.text, "Une opération interrompue")) {
                        EXPECT_TRUE(Has(m.text, state == "newer" ? "ont été gardés" : "n'avait pas fini")) << m.text;
                    }
                }
                if (r == 0 && k > 1) {
                    ASSERT_FALSE(host.messages.empty());
                    EXPECT_TRUE(Has(host.messages[0].text, "Une opération interrompue")) << host.messages[0].text;
                }
                if (r > 0 && !recoveryKilled)
                    break; // the recovery has fewer steps
            }
        }
    }
}

// A journal proves nothing by its name and contents: only the very file
// its commit wrote, naming files whose identity matches, moves anything.
TEST_F(RecoveryTest, AJournalActsOnlyOnTheFilesItRecorded)
{
    const HiddenNames film("film", 255);
    const std::string journal = film.Journal("AbCdEf");
    const File::Identity madeUp{ 1, 2, 3, 4, 5 };
    const auto save = [&](const std::string& key, const std::vector<CommitJournal::Entry>& entries) {
        Folder folder(dir_ + "/");
        SaveJournal(folder, journal, { key, entries }, "journal");
    };
    const auto identity = [&](const std::string& name) { return Folder(dir_ + "/").Look(name).id; };
    struct Row {
        const char* what;
        std::function<void()> arrange;
        std::string says; // in the refusal, or in a notice when the check goes on
        bool refused = false;
        bool journalGoes = false; // proven its commit's: settled and removed
        bool root = false;
    };
    const Row rows[] = {
        { "a journal of a killed split, copied with its set (an archive)",
          [&] {
              fs::create_directory(Path("orig"));
              for (const char* name : { "film.avi", "film.001", "film.002", "film.003", "film.sfv" })
                  fs::rename(Path(name), Path(std::string("orig/") + name));
              KilledWhen([](const std::string& s) { return s == "key"; }, false,
                         [&](const Environment& e, RecordingHost& h) {
                             SplitOptions o;
                             o.environment = e;
                             SplitFile(Path("orig/film.avi"), 1, h, o);
                         });
              for (const auto& entry : fs::directory_iterator(Path("orig")))
                  if (entry.path().extension() != ".lock") // the killed run's, which goes with its next holder
                      fs::copy_file(entry.path(), Path(entry.path().filename().string()));
              fs::remove_all(Path("orig"));
          },
          "laissé tel quel", true }, // and part 1 is missing, as it came
        { "a journal of an older format", [&] { Write(journal, std::string("qorvan-commit 1\0film.001\0", 25)); },
          "laissé tel quel" },
        { "a journal of ours whose files are not the ones it recorded",
          [&] {
              const std::string kept = film.Kept("film.001", "AbCdEf");
              const std::string temporary = film.Temporary("film.001", "Tm0001");
              Write(kept, "planted");
              Write(temporary, "planted");
              save("film.001", { { "film.001", kept, temporary, madeUp, madeUp } });
          },
          "rien n'avait encore été remplacé", false, true },
        { "a journal of ours with an empty key",
          [&] {
              save("", { { "film.002", "", film.Temporary("film.002", "Tm0002"), {}, madeUp } });
          },
          "n'en est pas un", true },
        { "another user's part named as a new file by a journal of root's",
          [&] {
              ::chown(Path("film.002").c_str(), 65534, 65534);
              save("film.001",
                   { { "film.001", "", film.Temporary("film.001", "Tm0001"), {}, madeUp },
                     { "film.002", "", film.Temporary("film.002", "Tm0002"), {}, identity("film.002") } });
          },
          "rien n'avait encore été remplacé", false, true, true },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.root && ::geteuid() != 0)
            continue; // files of another user need root
        Reset();
        MakeOlderSet();
        row.arrange();
        auto before = Snapshot();
        RecordingHost host;
        std::string said;
        try {
            VerifySet(Path("film.001"), host);
            EXPECT_FALSE(row.refused);
        } catch (const EngineError& e) {
            EXPECT_TRUE(row.refused) << e.what();
            said = e.what();
        }
        for (const auto& m : host.messages)
            said += "\n" + m.text;
        EXPECT_TRUE(Has(said, row.says)) << said;
        if (row.journalGoes)
            before.erase(journal);
        EXPECT_TRUE(Snapshot() == before) << "nothing but a proven journal moved or removed";
    }
}

// A run of another user (root's split in a user's folder) killed in its
// commit: the folder's user settles it, its journal being evidence enough
// whoever owns it.
TEST_F(RecoveryTest, AnotherUsersKilledCommitIsSettledByWhoeverMayWriteTheFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a split as another user than the folder's";
    fs::permissions(dir_, fs::perms::all);
    const std::string folder = Path("user");
    fs::create_directory(folder);
    const auto in = [&](const std::string& name) { return folder + "/" + name; };
    const std::string older = RandomBytes(3000, 46);
    Write("user/film.avi", older);
    RecordingHost quiet;
    SplitFile(in("film.avi"), 1, quiet);
    for (const auto& e : fs::directory_iterator(folder))
        ::chown(e.path().c_str(), 65534, 65534);
    ::chown(folder.c_str(), 65534, 65534);
    Write("user/film.avi", RandomBytes(1500, 47));
    ASSERT_TRUE(KilledWhen([](const std::string& s) { return s == "key"; }, false,
                           [&](const Environment& e, RecordingHost& h) {
                               SplitOptions o;
                               o.environment = e;
                               SplitFile(in("film.avi"), 1, h, o);
                           }));
    const auto said = ReportFromChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return std::string("setup");
        RecordingHost host;
        try {
            VerifySet(in("film.001"), host);
        } catch (const std::exception& e) {
            return std::string("refused: ") + e.what();
        }
        return host.messages.empty() ? std::string("silent") : host.messages[0].text;
    });
    ASSERT_TRUE(said);
    EXPECT_TRUE(Has(*said, "n'avait pas fini") && Has(*said, "remis en place")) << *said;
    // Whose run it was: the journal's owner, by name.
    EXPECT_TRUE(Has(*said, ", lancée par l'utilisateur " + Quoted("root") + ",")) << *said;
    RecordingHost host;
    JoinFiles(in("film.001"), host);
    EXPECT_EQ(Read("user/film_Qorvan.avi"), older);
}

// Every list a split over a plain set puts aside is one its recovery
// knows: the older set comes back with it.
TEST_F(RecoveryTest, ListsPutAsideComeBackWithTheOlderPlainSet)
{
    for (const char* list : { "film.avi.md5", "film.avi.sha256", "film.avi.sha1sum" }) {
        SCOPED_TRACE(list);
        Reset();
        Write("film.avi", RandomBytes(3000, 44));
        RecordingHost quiet;
        SplitFile(Path("film.avi"), 1, quiet, { .plain = true });
        const std::string ext = fs::path(list).extension().string().substr(1);
        const Digest::Algorithm algorithm = ext.starts_with("md5") ? Digest::Algorithm::Md5
            : ext.starts_with("sha256")                            ? Digest::Algorithm::Sha256
                                                                   : Digest::Algorithm::Sha1;
        std::string lines;
        for (const char* part : { "film.avi.001", "film.avi.002", "film.avi.003" }) {
            Digest digest(algorithm);
            const std::string bytes = Read(part);
            digest.Update(bytes.data(), bytes.size());
            lines += Digest::Hex(digest.Final()) + "  " + part + "\n";
        }
        Write(list, lines);
        Write("film.avi", RandomBytes(1500, 45));
        const auto before = Snapshot();
        ASSERT_TRUE(KilledWhen([](const std::string& s) { return s == "key"; }, false,
                               [&](const Environment& e, RecordingHost& h) {
                                   SplitOptions o{ .plain = true };
                                   o.environment = e;
                                   SplitFile(Path("film.avi"), 1, h, o);
                               }));
        EXPECT_FALSE(Exists(list)) << "put aside with the older set";
        RecordingHost host;
        JoinOptions plain{ .plain = true };
        const SetVerification v = VerifySet(Path("film.avi.001"), host, plain);
        EXPECT_TRUE(v.problems.empty());
        ASSERT_FALSE(host.messages.empty());
        EXPECT_TRUE(Has(host.messages[0].text, "remis en place")) << host.messages[0].text;
        auto after = Snapshot();
        after.erase(".film.avi.lock");
        EXPECT_TRUE(after == before) << "the older set and its list byte for byte, nothing hidden left";
    }
}
#else
TEST_F(RecoveryTest, AKillAtAnyStepOfACommitOrOfItsRecoveryLeavesTheOlderOrTheNewerFiles)
{
    GTEST_SKIP() << "needs fork() to kill a run in mid-commit; the journal and its recovery are the same code on "
                    "Windows";
}
#endif
