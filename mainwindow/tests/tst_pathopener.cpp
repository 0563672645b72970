// SPDX-License-Identifier: MIT
// Opening the window on a path: as the program's argument and by a drop
// from a file manager, and the command line that carries the path.
#include "lists/dirlistbox.h"
#include "lists/filelistbox.h"
#include "commands/pathopener.h"
#include "app/startarguments.h"
#include "windowtest.h"

#include <qvcmd/qorvancmd.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

// Declaring both enums as metatypes lets QTest::addColumn and QFETCH carry them in the argument
// and start tables below.
Q_DECLARE_METATYPE(StartArguments::Action)
Q_DECLARE_METATYPE(PathOpener::Mode)

class TestPathOpener : public WindowTest {
    Q_OBJECT
private slots:
    // Each test function gets a new Form1 on the shared boxes and shell; clearing the recorded
    // boxes first means a test counts only the boxes its own window showed.
    void init();
    // Destroys the window after each test, so the next init builds a new one rather than reusing a
    // window some earlier test has changed.
    void cleanup();
    void opensPath_data();
    void opensPath();
    void dropOfNothingLocalIsRefused();
    void busyWindowOpensNothing();
    void parsesArguments_data();
    void parsesArguments();
    void leavesQtOptionsOut_data();
    void leavesQtOptionsOut();
    void startsReadyToRun_data();
    void startsReadyToRun();
    void multipleSelectionNamesTheRest();

private:
    // Drags path over target (a control of the window) and drops it there;
    // returns whether the drag was accepted.
    bool drop(QWidget* target, const QString& path);

    // Lives as long as the test object, so files written by one row are still there in the next;
    // opensPath rewrites the same names every row.
    QTemporaryDir dir;
};

void TestPathOpener::init()
{
    boxes.boxes.clear();
    form = std::make_unique<Form1>(boxes, shell);
}

void TestPathOpener::cleanup()
{
    form.reset();
}

// Sends a drag enter, then a drop only if the enter was accepted, as a file manager's drag would
// reach the window; false comes from whichever step refused, so the result does not tell which
// one.
bool TestPathOpener::drop(QWidget* target, const QString& path)
{
    QMimeData data;
    // A single local file URL, the form a file manager's drag carries; droppedPath is what turns
    // it back into a path.
    data.setUrls({ QUrl::fromLocalFile(path) });
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    // The drop event takes a QPointF where the enter event took a QPoint, for the same spot.
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

// Every case runs twice, by argument and by drop, the row name prefixed accordingly, e.g. "drop:
// first part", so both ways of opening must agree row for row.
void TestPathOpener::opensPath_data()
{
    QTest::addColumn<bool>("byDrop");
    QTest::addColumn<QString>("name"); // under the temporary folder; "" is the folder itself
    QTest::addColumn<QString>("mode"); // "join", "split" or "none"
    QTest::addColumn<bool>("opens");
    for (const bool byDrop : { false, true }) {
        const QByteArray how = byDrop ? "drop: " : "argument: ";
        // Returns newRow's QTestData& so the << chain goes on from the call; how is captured by
        // reference and changes with each pass of the loop.
        const auto row = [&](const char* name) -> QTestData& { return QTest::newRow((how + name).constData()); };
        // A first part (.001) opens in join mode, while another part or any plain file opens in
        // split mode.
        row("first part") << byDrop << "film.001"
                          << "join" << true;
        row("other part") << byDrop << "film.002"
                          << "split" << true;
        row("plain file") << byDrop << "film.avi"
                          << "split" << true;
        row("accented name") << byDrop << "été à Nîmes.001"
                             << "join" << true;
        // An empty name stands for the temporary folder itself: it opens, but neither mode is
        // chosen and nothing is selected.
        row("folder") << byDrop << ""
                      << "none" << true;
        // A missing file is refused and the window stays on the folder it had.
        row("missing file") << byDrop << "absent.001"
                            << "none" << false;
    }
}

void TestPathOpener::opensPath()
{
    QFETCH(bool, byDrop);
    QFETCH(QString, name);
    QFETCH(QString, mode);
    QFETCH(bool, opens);
    // Each row writes the whole set again, so every named path exists except absent.001; notes.txt
    // is a file that matches neither pattern's set.
    for (const char* file : { "film.avi", "film.001", "film.002", "notes.txt" })
        writeFile(dir.filePath(QString::fromLatin1(file)));
    writeFile(dir.filePath(QStringLiteral("été à Nîmes.001")));
    const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);

    auto* dir1 = child<DirListBox>("Dir1");
    auto* file1 = child<FileListBox>("File1");
    // Taken before opening so a refused open can be checked to have left both lists where they
    // were.
    const QString usualFolder = dir1->path();
    showAndActivate();
    // Dropped anywhere on the window, here on the file list: the list itself
    // takes no drops, the window does.
    const bool opened = byDrop ? drop(file1->viewport(), path) : form->openPath(path);
    QCOMPARE(opened, opens);

    // Opening a file or the folder both put the lists on the temporary folder; absolutePath gives
    // the form the list reports.
    const QString expectedFolder = opens ? QDir(dir.path()).absolutePath() : usualFolder;
    QCOMPARE(dir1->path(), expectedFolder);
    QCOMPARE(file1->path(), expectedFolder);
    // "join" enables only joindre, "split" only dererezi, "none" neither; the two checks cover all
    // three rows at once.
    QCOMPARE(form->joindre()->Enabled(), mode == QLatin1String("join"));
    QCOMPARE(form->dererezi()->Enabled(), mode == QLatin1String("split"));
    // Join mode filters the list to first parts, split mode shows every file.
    if (mode == QLatin1String("join"))
        QCOMPARE(file1->pattern(), QStringLiteral("*.001"));
    if (mode == QLatin1String("split"))
        QCOMPARE(file1->pattern(), QStringLiteral("*.*"));
    // The opened file ends up selected under its bare name; a folder or a refusal leaves no
    // selection.
    QCOMPARE(file1->fileName(), mode == QLatin1String("none") ? QString() : name);
    // Nothing started, nothing said.
    QVERIFY(!form->isBusy());
    QVERIFY(boxes.boxes.isEmpty());
    // film_Qorvan.avi would be a join's output, named so because film.avi already exists, and
    // film.003 a split's third part; their absence shows neither action ran.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("film_Qorvan.avi"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("film.003"))));

    // The window goes on working: a mode can be chosen as usual.
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    // Ctrl+D switches the window to split mode, proving an open leaves the usual mode keys
    // working.
    QVERIFY(form->dererezi()->Enabled());
    QCOMPARE(file1->pattern(), QStringLiteral("*.*"));
}

// A remote URL and bare text both carry no local path, so the window refuses the drag at the enter
// event.
void TestPathOpener::dropOfNothingLocalIsRefused()
{
    showAndActivate();
    QMimeData data;
    data.setUrls({ QUrl(QStringLiteral("https://www.qorvan.example/film.001")) });
    // droppedPath yields an empty string when no local file is among the URLs.
    QCOMPARE(PathOpener::droppedPath(data), QString());
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    QVERIFY(!enter.isAccepted());

    QMimeData text;
    text.setText(QStringLiteral("1400"));
    QDragEnterEvent textEnter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &textEnter);
    QVERIFY(!textEnter.isAccepted());
}

void TestPathOpener::busyWindowOpensNothing()
{
    // A drop or an open while a split runs must not move the lists under it.
    writeFile(dir.filePath(QStringLiteral("film.avi")), QByteArray(3 * 1024, 'x'));
    writeFile(dir.filePath(QStringLiteral("other.001")));
    auto* dir1 = child<DirListBox>("Dir1");
    auto* file1 = child<FileListBox>("File1");
    // Opening the file first puts the window in split mode on the temporary folder with film.avi
    // selected.
    QVERIFY(form->openPath(dir.filePath(QStringLiteral("film.avi"))));
    child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("1"));
    showAndActivate();

    bool triedWhileBusy = false;
    // A zero timer fires only when events are processed, which here happens during the split;
    // triedWhileBusy proves it ran then, else the two refusals would prove nothing.
    QTimer::singleShot(0, this, [&] {
        // Runs from the engine's event pump, in the middle of the split.
        triedWhileBusy = form->isBusy();
        QVERIFY(!form->openPath(QDir::tempPath()));
        QVERIFY(!drop(file1->viewport(), dir.filePath(QStringLiteral("other.001"))));
    });
    // The checks that follow assume the split has finished, and the timer fired, by the time emit
    // returns.
    emit form->dererezi()->Click();
    QVERIFY(triedWhileBusy);
    // Lists still on the temporary folder, not on QDir::tempPath the open asked for.
    QCOMPARE(dir1->path(), QDir(dir.path()).absolutePath());
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("film.003"))));
}

// Rows give only what differs from running with no mode, no path and nothing left out, thanks to
// the lambda's defaults.
void TestPathOpener::parsesArguments_data()
{
    using Action = StartArguments::Action;
    using Mode = PathOpener::Mode;
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Action>("action");
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("leftOut");
    const auto row = [](const char* name, const QStringList& args, Action action, Mode mode = Mode::Unchanged,
                        const QString& path = {}, const QStringList& leftOut = {}) {
        QTest::newRow(name) << args << action << mode << path << leftOut;
    };
    row("nothing", {}, Action::Run);
    row("a path", { "film.001" }, Action::Run, Mode::Unchanged, "film.001");
    row("help", { "--help" }, Action::Help);
    // Help wins even when a path comes before it, and in the next row even after an unknown
    // option.
    row("-h after a path", { "film.001", "-h" }, Action::Help);
    row("help after an unknown option", { "-x", "--help" }, Action::Help);
    row("version", { "-V" }, Action::Version);
    // "--" ends the options: what follows is a name, however it starts.
    row("-- then a dashed name", { "--", "-film.avi" }, Action::Run, Mode::Unchanged, "-film.avi");
    row("-- then --help is a name", { "--", "--help" }, Action::Run, Mode::Unchanged, "--help");
    // A file: URL becomes a local path, its percent escapes read as UTF-8.
    row("file address", { "file:///tmp/%C3%A9t%C3%A9.001" }, Action::Run, Mode::Unchanged,
        QString::fromUtf8("/tmp/été.001"));
    row("unknown option", { "--size" }, Action::BadUsage);
    // A multiple selection: the first opens, the others are named.
    row("two paths", { "a", "b", "c" }, Action::Run, Mode::Unchanged, "a", { "b", "c" });
    row("--decouper", { "--decouper", "film.avi" }, Action::Run, Mode::Split, "film.avi");
    row("--joindre=", { "--joindre=film.001" }, Action::Run, Mode::Join, "film.001");
    row("--joindre with an address", { "--joindre", "file:///tmp/a%20b.001" }, Action::Run, Mode::Join, "/tmp/a b.001");
    row("--decouper takes a dashed name", { "--decouper", "-x.avi" }, Action::Run, Mode::Split, "-x.avi");
    // Files after the action's own go to leftOut, in order.
    row("--decouper then more files", { "--decouper", "a", "b" }, Action::Run, Mode::Split, "a", { "b" });
    // The action's file is the path even when another name comes first; that earlier name is left
    // out instead.
    row("the action's file first", { "b", "--joindre", "a.001" }, Action::Run, Mode::Join, "a.001", { "b" });
    // A launcher's action, no file: the mode alone.
    row("--decouper without a path", { "--decouper" }, Action::Run, Mode::Split);
    row("--joindre= empty", { "--joindre=" }, Action::Run, Mode::Join);
    // Two actions, whether different or the same one twice, is bad usage.
    row("both actions", { "--decouper", "a", "--joindre", "b.001" }, Action::BadUsage);
    row("an action twice", { "--joindre=a.001", "--joindre=b.001" }, Action::BadUsage);
    // After "--", even an action's name is only a file name, and the next word is left out.
    row("--decouper after --", { "--", "--decouper", "a" }, Action::Run, Mode::Unchanged, "--decouper", { "a" });
}

// Besides the fields, error must be set exactly when the action is BadUsage.
void TestPathOpener::parsesArguments()
{
    QFETCH(QStringList, args);
    QFETCH(StartArguments::Action, action);
    QFETCH(PathOpener::Mode, mode);
    QFETCH(QString, path);
    QFETCH(QStringList, leftOut);
    const StartArguments parsed = StartArguments::parse(args);
    QCOMPARE(parsed.action, action);
    QCOMPARE(parsed.mode, mode);
    QCOMPARE(parsed.path, path);
    QCOMPARE(parsed.leftOut, leftOut);
    QCOMPARE(parsed.error.isEmpty(), action != StartArguments::Action::BadUsage);
}

// Read before Qt runs: Qt's options and their values go, ours stay.
void TestPathOpener::leavesQtOptionsOut_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QStringList>("ours");
    // -platform takes a value, so "xcb" goes with it.
    QTest::newRow("platform and a path") << QStringList{ "-platform", "xcb", "film.001" } << QStringList{ "film.001" };
    QTest::newRow("two dashes, =value") << QStringList{ "--style=Fusion", "--display", ":1", "--joindre", "a.001" }
                                        << QStringList{ "--joindre", "a.001" };
    // -reverse and -sync take no value; --size is not Qt's, so it stays for our own parsing to
    // refuse.
    QTest::newRow("alone") << QStringList{ "-reverse", "-sync", "--size" } << QStringList{ "--size" };
    // After "--" everything stays, the "--" included.
    QTest::newRow("after --, a name") << QStringList{ "--", "-style", "x" } << QStringList{ "--", "-style", "x" };
    // -name takes a value, so film.avi is taken as that value and dropped.
    QTest::newRow("a file named like an option's value") << QStringList{ "-name", "film.avi" } << QStringList{};
}

void TestPathOpener::leavesQtOptionsOut()
{
    QFETCH(QStringList, args);
    QFETCH(QStringList, ours);
    QCOMPARE(StartArguments::withoutQtOptions(args), ours);
}

// --decouper and --joindre as a file manager's action starts them: the
// mode, the folder and the file, the focus on the button so that Enter
// runs it; a path that does not fit gets the window's box, opened as far
// as it goes.
void TestPathOpener::startsReadyToRun_data()
{
    using Mode = PathOpener::Mode;
    QTest::addColumn<Mode>("asked");
    QTest::addColumn<QString>("name");     // under the temporary folder; "" the folder itself
    QTest::addColumn<bool>("inFolder");    // the window on the temporary folder (else its usual one)
    QTest::addColumn<QString>("selected"); // the file list's selection
    QTest::addColumn<QString>("box");      // a word of the box, "" for none
    QTest::newRow("split a file") << Mode::Split << "film.avi" << true << "film.avi"
                                  << "";
    QTest::newRow("split a first part") << Mode::Split << "film.001" << true << "film.001"
                                        << "";
    QTest::newRow("join a first part") << Mode::Join << "film.001" << true << "film.001"
                                       << "";
    QTest::newRow("join in capitals") << Mode::Join << "AUTRE.001" << true << "AUTRE.001"
                                      << "";
    QTest::newRow("join a plain file") << Mode::Join << "film.avi" << true << ""
                                       << "n'est pas une première partie";
    QTest::newRow("join a second part") << Mode::Join << "film.002" << true << ""
                                        << "n'est pas une première partie";
    QTest::newRow("split a folder") << Mode::Split << "" << true << ""
                                    << "est un dossier";
    QTest::newRow("join a folder") << Mode::Join << "" << true << ""
                                   << "première partie (.001) du jeu";
    QTest::newRow("split a hidden file") << Mode::Split << ".cache.avi" << true << ""
                                         << "fichier caché";
    QTest::newRow("split a missing file") << Mode::Split << "absent.avi" << false << ""
                                          << "introuvable";
    QTest::newRow("join a missing part") << Mode::Join << "absent.001" << false << ""
                                         << "introuvable";
}

// A path that fits opens with its mode, folder, selection and focus set; one that does not gets a
// box, with only as much opened as the checks per row show.
void TestPathOpener::startsReadyToRun()
{
    // A folder of its own: the others leave parts behind.
    QTemporaryDir here;
    QFETCH(PathOpener::Mode, asked);
    QFETCH(QString, name);
    QFETCH(bool, inFolder);
    QFETCH(QString, selected);
    QFETCH(QString, box);
    for (const char* file : { "film.avi", "film.001", "film.002", "AUTRE.001", ".cache.avi" })
        writeFile(here.filePath(QString::fromLatin1(file)), QByteArray(3000, 'x'));
    const QString path = name.isEmpty() ? here.path() : here.filePath(name);
    auto* dir1 = child<DirListBox>("Dir1");
    auto* file1 = child<FileListBox>("File1");
    const QString usualFolder = dir1->path();

    // openStartPath returns true exactly when no box is expected.
    QCOMPARE(form->openStartPath(path, asked), box.isEmpty());
    showAndActivate();

    // The asked mode is set even when a box refuses the path, as the next three checks show for
    // every row.
    const bool join = asked == PathOpener::Mode::Join;
    QCOMPARE(form->joindre()->Enabled(), join);
    QCOMPARE(form->dererezi()->Enabled(), !join);
    QCOMPARE(file1->pattern(), join ? QStringLiteral("*.001") : QStringLiteral("*.*"));
    // Only a missing file leaves the window on its usual folder; a refused plain file, second part
    // or folder still opens the folder.
    QCOMPARE(dir1->path(), inFolder ? QDir(here.path()).absolutePath() : usualFolder);
    QCOMPARE(file1->path(), dir1->path());
    QCOMPARE(file1->fileName(), selected);
    if (box.isEmpty()) {
        // With a box possibly shown later, the short wait gives it time before checking that none
        // came.
        QCOMPARE(QApplication::focusWidget(), join ? form->joindre() : form->dererezi());
        QTest::qWait(20);
        QVERIFY(boxes.boxes.isEmpty());
    } else {
        // The button is no place for the focus with nothing to act on.
        QVERIFY(QApplication::focusWidget() != form->joindre() && QApplication::focusWidget() != form->dererezi());
        // The box comes after openStartPath returns, so this waits for it.
        QTRY_COMPARE(boxes.boxes.size(), 1);
        QVERIFY2(boxes.boxes.first().text.contains(box), qPrintable(boxes.boxes.first().text));
        // The box names the path in the platform's native separators.
        QVERIFY2(boxes.boxes.first().text.contains(QDir::toNativeSeparators(path)),
                 qPrintable(boxes.boxes.first().text));
        QCOMPARE(boxes.boxes.first().title, QStringLiteral("Qorvan Découper"));
    }
    // Nothing started by itself.
    QVERIFY(!form->isBusy());
    QVERIFY(!QFileInfo::exists(here.filePath(QStringLiteral("film.003"))));
    QVERIFY(!QFileInfo::exists(here.filePath(QStringLiteral("film_Qorvan.avi"))));
    if (!box.isEmpty())
        return;
    // Enter runs the button's action (here on a size that stops it at
    // once: the action itself is tested elsewhere).
    Qorvancmd* button = join ? form->joindre() : form->dererezi();
    QSignalSpy clicks(button, &Qorvancmd::Click);
    child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("x"));
    // Return on whatever holds the focus, which the earlier check showed is the button, must click
    // it exactly once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(clicks.size(), 1);
}

// A multiple selection: the first opens ready, the box names the others.
void TestPathOpener::multipleSelectionNamesTheRest()
{
    // A folder of its own: the others leave parts behind.
    QTemporaryDir here;
    writeFile(here.filePath(QStringLiteral("a.avi")));
    QStringList rest;
    for (int i = 0; i < 12; ++i)
        rest.append(here.filePath(QStringLiteral("autre%1.avi").arg(i)));
    // Only a.avi exists; the twelve others are only named, not checked, and do not stop the first
    // from opening ready.
    QVERIFY(form->openStartPath(here.filePath(QStringLiteral("a.avi")), PathOpener::Mode::Split, rest));
    showAndActivate();
    QCOMPARE(child<FileListBox>("File1")->fileName(), QStringLiteral("a.avi"));
    // The focus is on the split button, as for a single ready file.
    QCOMPARE(QApplication::focusWidget(), form->dererezi());
    QTRY_COMPARE(boxes.boxes.size(), 1);
    const QString text = boxes.boxes.first().text;
    QVERIFY2(text.startsWith(QStringLiteral("Un seul fichier s'ouvre à la fois")), qPrintable(text));
    // Names are in guillemets with no-break spaces and separated by commas.
    QVERIFY2(text.contains(QStringLiteral("«\u00A0autre0.avi\u00A0», ")), qPrintable(text));
    // Ten names are listed, autre0 to autre9, and the two left over are counted, so autre10 never
    // appears.
    QVERIFY2(text.contains(QStringLiteral("«\u00A0autre9.avi\u00A0» et 2 autres.")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("autre10")));
}

// QTEST_MAIN makes a full application object, needed since these tests show and focus widgets.
QTEST_MAIN(TestPathOpener)
#include "tst_pathopener.moc"
