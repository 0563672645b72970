// SPDX-License-Identifier: MIT
// What only Windows has: drive letters in the drive list, folder chains
// from a drive's root, and a file at the root of a drive, whose full path
// carries a doubled "\" ("C:\\film.avi"), informed on, split and joined
// through the window.
#include "lists/dirlistbox.h"
#include "lists/drivelistbox.h"
#include "lists/systemdrives.h"
#include "windowtest.h"

#include <qvcmd/qorvancmd.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using Icon = MessageBoxService::Icon;

// Each slot runs against a new window built in init(). root_ and name_ carry the stem of the files
// made at a drive's root from commandsAtTheRootOfADrive to cleanup, so those files are removed
// even when a check fails partway.
class TestWindowsPaths : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void driveListShowsDriveLetters();
    void driveDisplayNames_data();
    void driveDisplayNames();
    void roots_data();
    void roots();
    void dirListChainStartsAtTheDriveRoot();
    void commandsAtTheRootOfADrive();

private:
    QString root_;
    QString name_;
    void removeRootFiles();
};

void TestWindowsPaths::init()
{
    // The C locale makes numbers in the window's texts format the same on every machine.
    QLocale::setDefault(QLocale::c());
    // The recording services outlive each window, so their logs are cleared before a new Form1 is
    // built on them; otherwise checks like boxes.size() == 1 would count boxes from earlier tests.
    boxes.boxes.clear();
    shell.opened.clear();
    form = std::make_unique<Form1>(boxes, shell);
}

void TestWindowsPaths::cleanup()
{
    // The window is destroyed before the files it worked on are removed.
    form.reset();
    removeRootFiles();
}

void TestWindowsPaths::removeRootFiles()
{
    // Only commandsAtTheRootOfADrive sets root_. An empty root_ would make QDir point at the
    // current folder.
    if (root_.isEmpty())
        return;
    QDir rootDir(root_);
    // One pattern catches the source "name.bin", its parts "name.001" and up, and the joined
    // "name_Qorvan.bin", since all of them start with name_.
    for (const QString& file : rootDir.entryList({ name_ + QStringLiteral("*") }, QDir::Files))
        rootDir.remove(file);
}

void TestWindowsPaths::driveListShowsDriveLetters()
{
    auto* drives = child<DriveListBox>("Drive1");
    QStringList expected;
    // QDir::drives() gives roots such as "C:/". The list box must hold the same roots in the same
    // order, because item i is checked against expected.at(i).
    for (const QFileInfo& drive : QDir::drives())
        expected.append(drive.filePath());
    QVERIFY(!expected.isEmpty());
    QCOMPARE(drives->roots(), expected);
    // An item is a lower-case letter and a colon, optionally followed by a bracketed text, such as
    // "c:" or "c: [x]". Only its first two characters must equal displayName of the matching root.
    static const QRegularExpression letter(QStringLiteral("^[a-z]:( \\[.*\\])?$"));
    for (int i = 0; i < drives->count(); ++i) {
        const QString text = drives->itemText(i);
        QVERIFY2(letter.match(text).hasMatch(), qPrintable(text));
        QCOMPARE(text.left(2), SystemDrives::displayName(expected.at(i)));
    }
    // The process's current drive is the one shown.
    QCOMPARE(drives->drive(), QDir::currentPath().left(3));
}

void TestWindowsPaths::driveDisplayNames_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QString>("shown");
    // Upper-case roots are shown in lower case, and the trailing "/" is optional: "D:" gives "d:"
    // just as "D:/" would.
    QTest::newRow("C") << "C:/"
                       << "c:";
    QTest::newRow("Z") << "Z:/"
                       << "z:";
    QTest::newRow("without separator") << "D:"
                                       << "d:";
}

void TestWindowsPaths::driveDisplayNames()
{
    QFETCH(QString, root);
    QFETCH(QString, shown);
    QCOMPARE(SystemDrives::displayName(root), shown);
}

void TestWindowsPaths::roots_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("root");
    // rootOf keeps the drive part with a trailing "/". For a share path, the root is the server
    // plus the share, and a bare share gains its "/".
    QTest::newRow("drive root") << "C:/"
                                << "C:/";
    QTest::newRow("folder") << "Z:/work/films"
                            << "Z:/";
    QTest::newRow("share") << "//serveur/partage/films"
                           << "//serveur/partage/";
    QTest::newRow("share root") << "//serveur/partage"
                                << "//serveur/partage/";
}

void TestWindowsPaths::roots()
{
    QFETCH(QString, path);
    QFETCH(QString, root);
    QCOMPARE(SystemDrives::rootOf(path), root);
}

void TestWindowsPaths::dirListChainStartsAtTheDriveRoot()
{
    DirListBox list;
    // cleanPath gives "/" separators, so left(3) is the drive root such as "C:/" and mid(3) is the
    // folders under it.
    const QString folder = QDir::cleanPath(QDir::tempPath());
    QVERIFY(list.setPath(folder));
    const QString root = folder.left(3); // "C:/"
    // Item 0 shows the native form "C:\" while its PathRole keeps "C:/". Example:
    // "C:/Users/x/Temp" gives items "C:\", "Users", "x", "Temp", and item 3 carries the full path.
    QCOMPARE(list.item(0)->text(), QDir::toNativeSeparators(root));
    QCOMPARE(list.item(0)->data(DirListBox::PathRole).toString(), root);
    const QStringList parts = folder.mid(3).split(u'/');
    QCOMPARE(list.item(parts.size())->data(DirListBox::PathRole).toString(), folder);
    for (int i = 0; i < parts.size(); ++i)
        QCOMPARE(list.item(i + 1)->text(), parts.at(i));

    // At the root, its folders open as "C:/name", without a doubled "/".
    QVERIFY(list.setPath(root));
    QCOMPARE(list.item(0)->text(), QDir::toNativeSeparators(root));
    // Every item after the root is a subfolder whose path is the root plus its name, so "C:/" +
    // "Windows" gives "C:/Windows".
    QVERIFY(list.count() > 1);
    for (int i = 1; i < list.count(); ++i) {
        const QString path = list.item(i)->data(DirListBox::PathRole).toString();
        QCOMPARE(path, root + list.item(i)->text());
        QVERIFY2(QFileInfo(path).isDir(), qPrintable(path));
    }
}

void TestWindowsPaths::commandsAtTheRootOfADrive()
{
    // The root of the system drive: Wine's own prefix, which the tests may
    // write; on a real machine it may be closed to a user.
    root_ = QDir::rootPath();
    // The process id keeps the stem apart between runs at the same time, and the shared stem lets
    // removeRootFiles find every file made here.
    name_ = QStringLiteral("qorvan-racine-%1").arg(QCoreApplication::applicationPid());
    const QString file = root_ + name_ + QStringLiteral(".bin");
    {
        // The write probe decides whether the test runs at all. The file it creates is the source
        // file, which writeFile fills next.
        QFile probe(file);
        if (!probe.open(QIODevice::WriteOnly))
            QSKIP("the root of the system drive cannot be written here");
    }
    // 2500 KiB of random bytes: the info box reports "2500 Ko", and a part size of 1000 gives
    // three parts, .001 to .003.
    const QByteArray data = randomBytes(2500 * 1024);
    writeFile(file, data);

    auto* dirs = child<DirListBox>("Dir1");
    // Pointing the folder list at the drive root makes the file list show the root's files.
    QVERIFY(dirs->setPath(root_));
    showAndActivate();
    auto* list = child<FileListBox>("File1");

    // F5 below reloads the file list so the parts just written by the split can be selected.
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier); // split mode
    QVERIFY(list->select(name_ + QStringLiteral(".bin")));
    QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
    // So far the only box is the one from Ctrl+I.
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.last().icon, Icon::Information);
    QVERIFY2(boxes.boxes.last().text.contains(QStringLiteral("Taille  :               2500 Ko\r\n")),
             qPrintable(boxes.boxes.last().text));

    // The combo sets the part size: with 1000 and the 2500 Ko file, the split yields three parts.
    child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("1000"));
    emit form->dererezi()->Click();
    QCOMPARE(designedText(boxes.boxes.last().text), QStringLiteral("Découpage Terminé. Qorvan Technology "));
    for (const char* suffix : { ".001", ".002", ".003" })
        QVERIFY2(QFileInfo::exists(root_ + name_ + QLatin1String(suffix)), suffix);

    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier); // join mode
    QTest::keyClick(form.get(), Qt::Key_F5);
    QVERIFY(list->select(name_ + QStringLiteral(".001")));
    emit form->joindre()->Click();
    QCOMPARE(designedText(boxes.boxes.last().text),
             QStringLiteral("La jonction du Fichier terminée. Qorvan Technology!!"));
    // The joined file sits beside the parts and must equal the original bytes exactly.
    QCOMPARE(readFile(root_ + name_ + QStringLiteral("_Qorvan.bin")), data);
}

QTEST_MAIN(TestWindowsPaths)
#include "tst_windowspaths.moc"
