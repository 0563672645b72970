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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

Q_DECLARE_METATYPE(StartArguments::Action)

class TestPathOpener : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensPath_data();
    void opensPath();
    void dropOfNothingLocalIsRefused();
    void busyWindowOpensNothing();
    void parsesArguments_data();
    void parsesArguments();

private:
    // Drags path over target (a control of the window) and drops it there;
    // returns whether the drag was accepted.
    bool drop(QWidget* target, const QString& path);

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

bool TestPathOpener::drop(QWidget* target, const QString& path)
{
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path) });
    const QPoint at(5, 5);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

void TestPathOpener::opensPath_data()
{
    QTest::addColumn<bool>("byDrop");
    QTest::addColumn<QString>("name"); // under the temporary folder; "" is the folder itself
    QTest::addColumn<QString>("mode"); // "join", "split" or "none"
    QTest::addColumn<bool>("opens");
    for (const bool byDrop : { false, true }) {
        const QByteArray how = byDrop ? "drop: " : "argument: ";
        const auto row = [&](const char* name) -> QTestData& { return QTest::newRow((how + name).constData()); };
        row("first part") << byDrop << "film.001"
                          << "join" << true;
        row("other part") << byDrop << "film.002"
                          << "split" << true;
        row("plain file") << byDrop << "film.avi"
                          << "split" << true;
        row("accented name") << byDrop << "été à Nîmes.001"
                             << "join" << true;
        row("folder") << byDrop << ""
                      << "none" << true;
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
    for (const char* file : { "film.avi", "film.001", "film.002", "notes.txt" })
        writeFile(dir.filePath(QString::fromLatin1(file)));
    writeFile(dir.filePath(QStringLiteral("été à Nîmes.001")));
    const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);

    auto* dir1 = child<DirListBox>("Dir1");
    auto* file1 = child<FileListBox>("File1");
    const QString usualFolder = dir1->path();
    showAndActivate();
    // Dropped anywhere on the window, here on the file list: the list itself
    // takes no drops, the window does.
    const bool opened = byDrop ? drop(file1->viewport(), path) : form->openPath(path);
    QCOMPARE(opened, opens);

    const QString expectedFolder = opens ? QDir(dir.path()).absolutePath() : usualFolder;
    QCOMPARE(dir1->path(), expectedFolder);
    QCOMPARE(file1->path(), expectedFolder);
    QCOMPARE(form->joindre()->Enabled(), mode == QLatin1String("join"));
    QCOMPARE(form->dererezi()->Enabled(), mode == QLatin1String("split"));
    if (mode == QLatin1String("join"))
        QCOMPARE(file1->pattern(), QStringLiteral("*.001"));
    if (mode == QLatin1String("split"))
        QCOMPARE(file1->pattern(), QStringLiteral("*.*"));
    QCOMPARE(file1->fileName(), mode == QLatin1String("none") ? QString() : name);
    // Nothing started, nothing said.
    QVERIFY(!form->isBusy());
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("film_Qorvan.avi"))));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("film.003"))));

    // The window goes on working: a mode can be chosen as usual.
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    QVERIFY(form->dererezi()->Enabled());
    QCOMPARE(file1->pattern(), QStringLiteral("*.*"));
}

void TestPathOpener::dropOfNothingLocalIsRefused()
{
    showAndActivate();
    QMimeData data;
    data.setUrls({ QUrl(QStringLiteral("https://www.qorvan.example/film.001")) });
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
    QVERIFY(form->openPath(dir.filePath(QStringLiteral("film.avi"))));
    child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("1"));
    showAndActivate();

    bool triedWhileBusy = false;
    QTimer::singleShot(0, this, [&] {
        // Runs from the engine's event pump, in the middle of the split.
        triedWhileBusy = form->isBusy();
        QVERIFY(!form->openPath(QDir::tempPath()));
        QVERIFY(!drop(file1->viewport(), dir.filePath(QStringLiteral("other.001"))));
    });
    emit form->dererezi()->Click();
    QVERIFY(triedWhileBusy);
    QCOMPARE(dir1->path(), QDir(dir.path()).absolutePath());
    QVERIFY(QFileInfo::exists(dir.filePath(QStringLiteral("film.003"))));
}

void TestPathOpener::parsesArguments_data()
{
    using Action = StartArguments::Action;
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QString>("path");
    QTest::newRow("nothing") << QStringList{} << Action::Run << "";
    QTest::newRow("a path") << QStringList{ "film.001" } << Action::Run << "film.001";
    QTest::newRow("help") << QStringList{ "--help" } << Action::Help << "";
    QTest::newRow("-h after a path") << QStringList{ "film.001", "-h" } << Action::Help << "";
    QTest::newRow("help after an unknown option") << QStringList{ "-x", "--help" } << Action::Help << "";
    QTest::newRow("version") << QStringList{ "-V" } << Action::Version << "";
    QTest::newRow("-- then a dashed name") << QStringList{ "--", "-film.avi" } << Action::Run << "-film.avi";
    QTest::newRow("-- then --help is a name") << QStringList{ "--", "--help" } << Action::Run << "--help";
    QTest::newRow("file address") << QStringList{ "file:///tmp/%C3%A9t%C3%A9.001" } << Action::Run
                                  << QString::fromUtf8("/tmp/été.001");
    QTest::newRow("unknown option") << QStringList{ "--size" } << Action::BadUsage << "";
    QTest::newRow("two paths") << QStringList{ "a", "b" } << Action::BadUsage << "";
}

void TestPathOpener::parsesArguments()
{
    QFETCH(QStringList, args);
    QFETCH(StartArguments::Action, action);
    QFETCH(QString, path);
    const StartArguments parsed = StartArguments::parse(args);
    QCOMPARE(parsed.action, action);
    QCOMPARE(parsed.path, path);
    QCOMPARE(parsed.error.isEmpty(), action != StartArguments::Action::BadUsage);
}

QTEST_MAIN(TestPathOpener)
#include "tst_pathopener.moc"
