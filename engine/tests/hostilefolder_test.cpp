// SPDX-License-Identifier: MIT
// A folder that works against the set: files with the names of our hidden
// files that are not ours (brought in by an archive, or another user's),
// the folder swapped for a link in mid-commit, two sets that rebuild the
// same name, names at the length limit. Whatever happens, nothing outside
// the set's own files changes, and what the user is told is true.
#include "childreport.h"
#include "engine_fixture.h"
#include "recording_host.h"

#include <fonctions/fonctions.h>
#include "format/hiddennames.h"
#include "platform/file.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Fonctions;
namespace fs = std::filesystem;

#ifndef _WIN32

namespace {

struct Outcome {
    bool failed = false;
    std::string message;
};

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Runs op in a child, in folder, as the unprivileged user nobody when
// asked, and brings back how it ended and what it said. The child enters
// folder before it gives up root, since nobody may not pass through the
// folders above (a TMPDIR of mode 0700): op names its files from there.
Outcome InChild(const std::string& folder, bool asNobody, const std::function<void(RecordingHost&)>& op)
{
    const auto report = ReportFromChild([&] {
        if (::chdir(folder.c_str()) != 0 || (asNobody && (::setgid(65534) != 0 || ::setuid(65534) != 0)))
            return std::string("setup");
        std::string said = "ok:";
        RecordingHost host;
        try {
            op(host);
        } catch (const std::exception& e) {
            said = std::string("failed:") + e.what();
        }
        for (const auto& m : host.messages)
            said += "\n" + m.text;
        return said;
    });
    if (!report)
        return { true, "pipe" };
    return { !report->starts_with("ok:"), *report };
}

class HostileFolderTest : public EngineFixture {
protected:
    std::string In(const std::string& folder, const std::string& name) const { return Path(folder + "/" + name); }
    void Put(const std::string& path, const std::string& bytes) const
    {
        std::ofstream(FsPath(path), std::ios::binary) << bytes;
    }
    std::string Get(const std::string& path) const
    {
        std::ifstream in(FsPath(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Every file, folder and link under dir_, with its contents, its link
    // target or its owner and mode.
    std::map<std::string, std::string> Tree() const
    {
        std::map<std::string, std::string> tree;
        for (const auto& e : fs::recursive_directory_iterator(dir_)) {
            const std::string rel = fs::relative(e.path(), dir_).generic_string();
            struct stat st;
            ::lstat(e.path().c_str(), &st);
            const std::string meta = std::to_string(st.st_uid) + " " + std::to_string(st.st_mode) + " ";
            if (e.is_symlink())
                tree[rel] = "-> " + fs::read_symlink(e.path()).string();
            else if (e.is_directory())
                tree[rel] = meta + "<dir>";
            else
                tree[rel] = meta + Get(e.path().string());
        }
        return tree;
    }

    // The part of tree under folder, named from there.
    static std::map<std::string, std::string> Under(const std::map<std::string, std::string>& tree,
                                                    const std::string& folder)
    {
        std::map<std::string, std::string> part;
        for (const auto& [path, entry] : tree)
            if (path.starts_with(folder))
                part[path.substr(folder.size())] = entry;
        return part;
    }

    // A set "film" of five parts with its side file and rebuilt file,
    // another set beside it, a file of the user's, and a folder beside
    // the set's with a precious file; all of it usable by nobody too.
    void MakeFolders()
    {
        Reset();
        fs::permissions(dir_, fs::perms::all);
        for (const char* folder : { "set", "outside" }) {
            fs::create_directory(Path(folder));
            fs::permissions(Path(folder), fs::perms::all);
        }
        Put(In("outside", "precious.txt"), "précieux");
        Put(In("set", "LISEZMOI.txt"), "à lire");
        Put(In("set", "other.avi"), RandomBytes(2500, 5));
        Put(In("set", "film.avi"), RandomBytes(5000, 6));
        RecordingHost quiet;
        SplitFile(In("set", "other.avi"), 1, quiet);
        SplitFile(In("set", "film.avi"), 1, quiet);
        JoinFiles(In("set", "film.001"), quiet);
        Put(In("set", "film.avi"), RandomBytes(3000, 7));
        for (const auto& e : fs::recursive_directory_iterator(dir_))
            if (e.is_regular_file())
                fs::permissions(e.path(),
                                fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                    fs::perms::others_read);
    }

    // A journal of the set film with these entries (target, kept,
    // temporary), as a commit writes it.
    void PutJournal(const std::string& name, const std::string& key,
                    const std::vector<std::array<std::string, 3>>& entries) const
    {
        std::string text = std::string("qorvan-commit 1") + '\0' + key + '\0';
        for (const auto& e : entries)
            for (const auto& field : e)
                text += field + '\0';
        Put(name, text);
    }
};

} // namespace

TEST_F(HostileFolderTest, FilesThatWearOurNamesChangeNothingOutsideTheSet)
{
    const HiddenNames film("film", 255);
    const std::string journal = film.Journal("AbCdEf");
    const std::string kept = film.Kept("film.002", "AbCdEf");
    const std::string temporary = film.Temporary("film.003", "Tm0001");
    const auto set = [&](const std::string& name) { return In("set", name); };
    const std::string precious = Path("outside/precious.txt");
    const std::string notOurs = "mais n'en est pas un";
    const std::string noLock = "mpossible de verrouiller le jeu";
    // A journal that is not the file its commit wrote proves nothing.
    const std::string leftAlone = "laissé tel quel";
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::string says;  // "" when the operation goes on
        std::string names; // the file it names; what it tells when it goes on
        bool asNobody = false;
    };
    const Case cases[] = {
        { "a journal naming ../outside/precious.txt",
          [&] {
              PutJournal(set(journal), "film.001", { { "../outside/precious.txt", "", temporary } });
          },
          "", leftAlone },
        { "a journal naming an absolute path",
          [&] {
              PutJournal(set(journal), "film.001", { { precious, "", temporary } });
          },
          "", leftAlone },
        { "a journal naming another set's file",
          [&] {
              PutJournal(set(journal), "other.001", { { "other.001", film.Kept("other.001", "AbCdEf"), temporary } });
          },
          "", leftAlone },
        { "a journal whose kept-aside file is a link out",
          [&] {
              PutJournal(set(journal), "film.003", { { "film.002", kept, "" }, { "film.003", "", temporary } });
              fs::create_symlink("../outside/precious.txt", set(kept));
          },
          "", leftAlone },
        { "a journal that is a link",
          [&] {
              PutJournal(Path("outside/j"), "film.003", { { "film.003", "", temporary } });
              fs::create_symlink("../outside/j", set(journal));
          },
          notOurs, journal },
        { "a journal that is a folder", [&] { fs::create_directory(set(journal)); }, notOurs, journal },
        { "a temporary that is a link out", [&] { fs::create_symlink("../outside/precious.txt", set(temporary)); },
          notOurs, temporary },
        { "a kept-aside file that is a hard link to the user's file",
          [&] { fs::create_hard_link(set("LISEZMOI.txt"), set(kept)); }, notOurs, kept },
        { "a lock file that is a link out", [&] { fs::create_symlink("../outside/precious.txt", set(".film.lock")); },
          noLock, ".film.lock" },
        { "a lock file that is a folder", [&] { fs::create_directory(set(".film.lock")); }, noLock, ".film.lock" },
        { "a lock file that is a hard link to the user's file",
          [&] { fs::create_hard_link(set("LISEZMOI.txt"), set(".film.lock")); }, noLock, ".film.lock" },
        { "another user's lock file of mode 0600",
          [&] {
              Put(set(".film.lock"), "root's");
              fs::permissions(set(".film.lock"), fs::perms::owner_read | fs::perms::owner_write);
          },
          noLock, ".film.lock", true },
        { "a lock file of mode 000",
          [&] {
              Put(set(".film.lock"), "");
              ::chown(set(".film.lock").c_str(), 65534, 65534);
              fs::permissions(set(".film.lock"), fs::perms::none);
          },
          noLock, ".film.lock", true },
        { "another user's lock file that can be read: locked read-only, left as it was",
          [&] { Put(set(".film.lock"), "root's"); }, "", "", true },
    };
    // Run from the scratch folder (InChild).
    const std::pair<const char*, std::function<void(RecordingHost&)>> operations[] = {
        { "check", [&](RecordingHost& h) { VerifySet("set/film.001", h); } },
        { "split", [&](RecordingHost& h) { SplitFile("set/film.avi", 1, h); } },
        { "join", [&](RecordingHost& h) { JoinFiles("set/film.001", h); } },
    };
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of another user and to run as nobody";
    for (const auto& c : cases) {
        for (const auto& [name, op] : operations) {
            SCOPED_TRACE(std::string(c.what) + ", " + name);
            MakeFolders();
            c.arrange();
            auto before = Tree();
            const Outcome o = InChild(dir_, c.asNobody, op);
            auto after = Tree();
            if (c.says.empty()) {
                EXPECT_FALSE(o.failed) << o.message;
                EXPECT_TRUE(Has(o.message, c.names)) << o.message;
                // The set's own files are the operation's to change.
                for (auto* tree : { &after, &before })
                    std::erase_if(*tree, [](const auto& entry) {
                        return entry.first.starts_with("set/film.") || entry.first.starts_with("set/film_Qorvan");
                    });
                EXPECT_EQ(after, before);
                continue;
            }
            EXPECT_TRUE(o.failed);
            EXPECT_TRUE(Has(o.message, c.says) && Has(o.message, c.names)) << o.message;
            EXPECT_FALSE(Has(o.message, "remis en place")) << o.message;
            EXPECT_EQ(after, before) << "nothing at all changed";
        }
    }
}

// The folder is renamed away and a link to another folder holding a set
// of the same names put in its place, at each step of a commit; the
// commit goes on, or fails there and is undone, in the folder it began in.
TEST_F(HostileFolderTest, TheFolderSwappedForALinkInMidCommitChangesNothingElsewhere)
{
    struct Case {
        const char* step;
        bool fail;
        const char* says; // in the error, or in a notice when the split goes on
    };
    const Case cases[] = {
        { "journal", false, "" },
        { "aside", false, "" },
        { "place", false, "" },
        { "key", false, "" },
        { "tidy", false, "" },
        { "journal", true, "Rien n'a été modifié" },
        { "aside", true, "Rien n'a été modifié" },
        { "place", true, "Les fichiers d'avant sont remis en place" },
        { "key", true, "Les fichiers d'avant sont remis en place" },
        // A tidy-up that fails is said, and the next run clears it.
        { "tidy", true, "n'ont pas pu être supprimés" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.step) + (c.fail ? ", failing" : ""));
        Reset();
        RecordingHost quiet;
        for (const char* folder : { "work", "other" }) {
            fs::create_directory(Path(folder));
            Put(In(folder, "film.avi"), RandomBytes(5000, folder[0]));
            SplitFile(In(folder, "film.avi"), 1, quiet);
        }
        const std::string newer = RandomBytes(3000, 9);
        Put(In("work", "film.avi"), newer);
        const auto work = Under(Tree(), "work/");
        const auto other = Under(Tree(), "other/");

        bool swapped = false;
        SplitOptions options;
        options.environment.commitStep = [&](const std::string& step) {
            if (step != c.step || swapped)
                return;
            swapped = true;
            fs::rename(Path("work"), Path("moved"));
            fs::create_directory_symlink("other", Path("work"));
            if (c.fail)
                throw EngineError(ErrorKind::IoError, "Panne simulée.", "");
        };
        RecordingHost host;
        std::string said;
        bool failed = false;
        try {
            SplitFile(In("work", "film.avi"), 1, host, options);
        } catch (const EngineError& e) {
            failed = true;
            said = e.what();
        }
        for (const auto& m : host.messages)
            said += "\n" + m.text;
        ASSERT_TRUE(swapped);
        EXPECT_EQ(failed, c.fail && std::string(c.step) != "tidy") << said;
        EXPECT_TRUE(Has(said, c.says)) << said;

        const auto moved = Under(Tree(), "moved/");
        EXPECT_TRUE(Under(Tree(), "other/") == other) << "the other folder byte for byte";
        if (failed) {
            EXPECT_TRUE(moved == work) << "the older set back, nothing hidden left";
            continue;
        }
        fs::remove(Path("work"));
        fs::rename(Path("moved"), Path("work"));
        RecordingHost next;
        fs::remove(In("work", "film.avi"));
        JoinFiles(In("work", "film.001"), next);
        EXPECT_EQ(Get(In("work", "film_Qorvan.avi")), newer);
        for (const auto& entry : fs::directory_iterator(Path("work")))
            EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
    }
}

// film.001 and film.avi.001 both rebuild film_Qorvan.avi. A join of one
// in mid-commit holds the name: the other's join is refused, its check
// goes on and touches nothing of the first's; once the first is killed,
// the next writer of the name puts the older file back first.
TEST_F(HostileFolderTest, TwoSetsThatRebuildOneNameKeepOffEachOther)
{
    const std::string older = "l'ancien fichier rassemblé";
    const std::string ours = RandomBytes(3000, 11);
    Put(Path("film.avi"), ours);
    RecordingHost quiet;
    SplitFile(Path("film.avi"), 1, quiet);
    SplitFile(Path("film.avi"), 1, quiet, { .writeSideFile = false, .plain = true });
    Put(Path("film_Qorvan.avi"), older);

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        JoinOptions options{ .plain = true };
        options.environment.commitStep = [&](const std::string& step) {
            if (step == "key") {
                const ssize_t w = ::write(ready[1], "k", 1);
                (void)w;
                ::pause(); // killed here, the older file aside
            }
        };
        RecordingHost host;
        try {
            JoinFiles(Path("film.avi.001"), host, options);
        } catch (...) {
        }
        ::_exit(0);
    }
    char k = 0;
    ASSERT_EQ(::read(ready[0], &k, 1), 1);
    const auto inCommit = Snapshot();

    RecordingHost busy;
    try {
        JoinFiles(Path("film.001"), busy);
        ADD_FAILURE() << "joined while the other set wrote the same name";
    } catch (const EngineError& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Busy) << e.what();
        EXPECT_TRUE(Has(e.what(), "film_Qorvan.avi")) << e.what();
    }
    RecordingHost check;
    const SetVerification v = VerifySet(Path("film.001"), check);
    EXPECT_TRUE(v.problems.empty() && v.leftovers.empty());
    EXPECT_EQ(Snapshot(), inCommit) << "neither run removed the other's files";

    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);

    // The next join of the other set settles the killed one first; its own
    // commit then fails, so that what the settling did shows.
    JoinOptions failing;
    failing.environment.commitStep = [](const std::string& step) {
        if (step == "journal")
            throw EngineError(ErrorKind::IoError, "Panne simulée.", "");
    };
    RecordingHost next;
    EXPECT_THROW(JoinFiles(Path("film.001"), next, failing), EngineError);
    EXPECT_EQ(Read("film_Qorvan.avi"), older);
    ASSERT_FALSE(next.messages.empty());
    EXPECT_TRUE(Has(next.messages[0].text, Quoted("film_Qorvan.avi") + " a été remis en place"))
        << next.messages[0].text;
    // The killed run's own lock file stays, unlocked, for the next run
    // of that set to take over.
    for (const auto& [name, bytes] : Snapshot())
        EXPECT_TRUE(name[0] != '.' || name == ".film.avi.lock") << name;
}

// Source names of 200 to 255 bytes: what fits is split, split again,
// joined and joined again, a run killed in mid-commit or mid-copy is
// settled and its leftovers listed, then cleared; what cannot fit is
// refused before anything is written.
TEST_F(HostileFolderTest, NamesAtTheLengthLimit)
{
    for (const std::size_t length : { 200u, 240u, 250u, 255u }) {
        SCOPED_TRACE(length);
        Reset();
        const std::string source = std::string(length - 4, 'n') + ".avi";
        const std::string base = source.substr(0, length - 4);
        Write(source, RandomBytes(5000, 12));
        RecordingHost host;
        if (base.size() + std::string("_Qorvan.avi").size() > 255) {
            const auto before = Snapshot();
            try {
                SplitFile(Path(source), 1, host);
                ADD_FAILURE() << "split a name whose rebuilt file cannot be named";
            } catch (const EngineError& e) {
                EXPECT_TRUE(Has(e.what(), "trop long")) << e.what();
            }
            EXPECT_EQ(Snapshot(), before);
            continue;
        }
        SplitFile(Path(source), 2, host);
        JoinFiles(Path(base + ".001"), host);
        const std::string newer = RandomBytes(4000, 13);
        Write(source, newer);
        SplitFile(Path(source), 1, host);     // every older part kept aside
        JoinFiles(Path(base + ".001"), host); // and the older rebuilt file
        EXPECT_EQ(Read(base + "_Qorvan.avi"), newer);

        for (const char* step : { "place", "journal" }) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                SplitOptions options;
                options.environment.commitStep = [&](const std::string& s) {
                    if (s == step)
                        ::raise(SIGKILL);
                };
                RecordingHost h;
                try {
                    SplitFile(Path(source), 2, h, options);
                } catch (...) {
                }
                ::_exit(0);
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            RecordingHost check;
            const SetVerification v = VerifySet(Path(base + ".001"), check);
            // Killed before its journal: the new parts are leftovers.
            EXPECT_EQ(v.leftovers.empty(), std::string(step) == "place");
            RecordingHost next;
            SplitFile(Path(source), 1, next);
            for (const auto& [name, bytes] : Snapshot())
                EXPECT_TRUE(name[0] != '.') << name;
        }
    }
}

#else

TEST(HostileFolderTest, FilesThatWearOurNamesChangeNothingOutsideTheSet)
{
    GTEST_SKIP() << "links, hard links, owners and modes of POSIX, and fork() to run as another user";
}

namespace {

class HeldFolderTest : public EngineFixture { };

} // namespace

// Windows keeps a held folder in place: at every step of a commit, the
// folder can be neither renamed nor removed, and the split ends whole.
TEST_F(HeldFolderTest, TheFolderCannotBeMovedInMidCommit)
{
    fs::create_directory(Path("work"));
    RecordingHost quiet;
    Write("work\\film.avi", RandomBytes(5000, 1));
    SplitFile(Path("work\\film.avi"), 1, quiet);
    const std::string newer = RandomBytes(3000, 2);
    Write("work\\film.avi", newer);
    int tries = 0;
    int moved = 0;
    SplitOptions options;
    options.environment.commitStep = [&](const std::string&) {
        ++tries;
        std::error_code ec;
        fs::rename(FsPath(Path("work")), FsPath(Path("moved")), ec);
        if (!ec) {
            ++moved;
            fs::rename(FsPath(Path("moved")), FsPath(Path("work")), ec);
        }
    };
    RecordingHost host;
    SplitFile(Path("work\\film.avi"), 1, host, options);
    EXPECT_GT(tries, 0);
    EXPECT_EQ(moved, 0);
    fs::remove(FsPath(Path("work\\film.avi")));
    JoinFiles(Path("work\\film.001"), quiet);
    EXPECT_EQ(Read("work\\film_Qorvan.avi"), newer);
}

#endif
