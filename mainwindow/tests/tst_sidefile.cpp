// SPDX-License-Identifier: MIT
// The side file from the window: the Outils menu item that writes it (on
// by default, remembered), and a damaged part named in the join's box.
#include "lists/dirlistbox.h"
#include "lists/filelistbox.h"
#include "app/form1.h"
#include "windowtest.h"

#include <qvcmd/qorvancmd.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QMenu>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestSideFile : public WindowTest {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void itemIsOnByDefaultAndRemembered();
    void splitWritesOrSkipsTheSideFile();
    void joinNamesADamagedPart();

private:
    std::unique_ptr<QTemporaryDir> dir;

    QString path(const QString& name) const { return dir->filePath(name); }
    QAction* item() const { return child<QAction>("sfv"); }

    void select(const QString& name)
    {
        child<DirListBox>("Dir1")->setPath(dir->path());
        auto* list = child<FileListBox>("File1");
        list->refresh();
        list->clearSelection();
        for (int i = 0; i < list->listCount(); ++i) {
            if (list->list(i) == name)
                list->selectionModel()->select(list->model()->index(i, 0), QItemSelectionModel::ClearAndSelect);
        }
        QCOMPARE(list->fileName(), name);
    }

    void split(const QString& name)
    {
        QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
        select(name);
        child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("1"));
        emit form->dererezi()->Click();
    }
};

void TestSideFile::initTestCase()
{
    // The settings of this run, never the user's: a test folder on Linux,
    // this test's own key on Windows, where settings need a maker's name.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(QStringLiteral("Qorvan Corporation"));
    QSettings().clear();
}

void TestSideFile::init()
{
    boxes.boxes.clear();
    dir = std::make_unique<QTemporaryDir>();
    form = std::make_unique<Form1>(boxes, shell);
    showAndActivate();
}

void TestSideFile::cleanup()
{
    form.reset();
    dir.reset();
    QSettings().clear();
}

void TestSideFile::itemIsOnByDefaultAndRemembered()
{
    QVERIFY(item());
    QCOMPARE(item()->text(), QStringLiteral("Écrire un fichier de contrôle (.sfv)"));
    QVERIFY(item()->isCheckable());
    QVERIFY(item()->isChecked());
    QVERIFY(child<QMenu>("tool")->actions().contains(item()));

    item()->trigger();
    QVERIFY(!item()->isChecked());
    form = std::make_unique<Form1>(boxes, shell);
    QVERIFY2(!item()->isChecked(), "the next window remembers the choice");
    item()->trigger();
    form = std::make_unique<Form1>(boxes, shell);
    QVERIFY(item()->isChecked());
}

void TestSideFile::splitWritesOrSkipsTheSideFile()
{
    writeFile(path(QStringLiteral("film.avi")), QByteArray(3000, 'x'));
    split(QStringLiteral("film.avi"));
    QCOMPARE(boxes.boxes.size(), 1);
    QVERIFY(QFile::exists(path(QStringLiteral("film.sfv"))));

    // Unchecked: the re-split writes none, and the older one goes with the
    // older set it described.
    item()->trigger();
    writeFile(path(QStringLiteral("film.avi")), QByteArray(5000, 'y'));
    split(QStringLiteral("film.avi"));
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY(QFile::exists(path(QStringLiteral("film.005"))));
    QVERIFY(!QFile::exists(path(QStringLiteral("film.sfv"))));
}

void TestSideFile::joinNamesADamagedPart()
{
    writeFile(path(QStringLiteral("film.avi")), QByteArray(3000, 'x'));
    split(QStringLiteral("film.avi"));
    QFile part(path(QStringLiteral("film.002")));
    QVERIFY(part.open(QIODevice::ReadWrite));
    part.seek(100);
    part.write("y");
    part.close();

    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
    select(QStringLiteral("film.001"));
    emit form->joindre()->Click();
    QCOMPARE(boxes.boxes.size(), 2);
    const QString text = boxes.boxes.last().text;
    QVERIFY2(text.contains(QStringLiteral("film.002")) && text.contains(QStringLiteral("endommagée")),
             qPrintable(text));
    // The engine's sentences end once; the design's words follow on a line
    // of their own.
    QVERIFY2(text.endsWith(QStringLiteral(".\nou fichier non découper par 'Qorvan decouper'")), qPrintable(text));
    QVERIFY(!QFile::exists(path(QStringLiteral("film_Qorvan.avi"))));
}

QTEST_MAIN(TestSideFile)
#include "tst_sidefile.moc"
