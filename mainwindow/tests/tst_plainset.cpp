// SPDX-License-Identifier: MIT
// A set made by another program, without our header, from the window: the
// question before anything happens, Non leaving the folder alone, Oui
// joining it exactly, and a damaged header of ours never joined unasked.
#include "lists/dirlistbox.h"
#include "lists/filelistbox.h"
#include "app/form1.h"
#include "windowtest.h"

#include <qvcmd/qorvancmd.h>

#include <QComboBox>
#include <QDir>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestPlainSet : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nonLeavesTheFolderAlone();
    void ouiJoinsTheSetExactly();
    void damagedHeaderOfOursAsksSayingWhatWasFound();
    void bothReadingsAskedPlainFirst();
    void unlistedPieceZeroComesFirstOnlyOnOui();

private:
    std::unique_ptr<QTemporaryDir> dir;
    QByteArray source;

    QString path(const QString& name) const { return dir->filePath(name); }

    // film.avi of 2.5 MiB cut as other programs cut it, 1 MiB a part.
    void makePlainSet()
    {
        source = randomBytes(5 * 512 * 1024);
        for (int k = 0; k * 1024 * 1024 < source.size(); ++k)
            writeFile(path(QStringLiteral("film.avi.%1").arg(k + 1, 3, 10, QLatin1Char('0'))),
                      source.mid(k * 1024 * 1024, 1024 * 1024));
    }

    QMap<QString, QByteArray> folder() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(dir->path()).entryList(QDir::Files | QDir::Hidden))
            files.insert(name, readFile(path(name)));
        return files;
    }

    void join(const QString& name)
    {
        QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
        child<DirListBox>("Dir1")->setPath(dir->path());
        auto* list = child<FileListBox>("File1");
        list->refresh();
        for (int i = 0; i < list->listCount(); ++i)
            if (list->list(i) == name)
                list->selectionModel()->select(list->model()->index(i, 0), QItemSelectionModel::ClearAndSelect);
        QCOMPARE(list->fileName(), name);
        emit form->joindre()->Click();
    }
};

void TestPlainSet::init()
{
    boxes.boxes.clear();
    boxes.answers.clear();
    dir = std::make_unique<QTemporaryDir>();
    form = std::make_unique<Form1>(boxes, shell);
    showAndActivate();
}

void TestPlainSet::cleanup()
{
    form.reset();
    dir.reset();
}

void TestPlainSet::nonLeavesTheFolderAlone()
{
    makePlainSet();
    const auto before = folder();
    boxes.answers = { MessageBoxService::Result::No };
    join(QStringLiteral("film.avi.001"));
    QCOMPARE(boxes.boxes.size(), 1);
    const auto& question = boxes.boxes.first();
    QCOMPARE(question.text,
             QStringLiteral("« film.avi.001 » n'a pas d'en-tête de Qorvan Dererezi : c'est sans "
                            "doute un jeu fait par un autre programme (3 parties, 2,5 Mo). Le "
                            "joindre tel quel en « film.avi » ?"));
    QCOMPARE(question.title, QStringLiteral("Qorvan Découper"));
    QCOMPARE(question.buttons, MessageBoxService::Buttons::YesNoDefaultNo);
    QCOMPARE(question.icon, MessageBoxService::Icon::Question);
    QVERIFY(folder() == before);
}

void TestPlainSet::ouiJoinsTheSetExactly()
{
    makePlainSet();
    boxes.answers = { MessageBoxService::Result::Yes };
    join(QStringLiteral("film.avi.001"));
    QCOMPARE(boxes.boxes.size(), 2);
    // No list beside the set: the box says its content went unchecked.
    QCOMPARE(boxes.boxes.last().text,
             QStringLiteral(
                 "La jonction du Fichier terminée. Qorvan Technology!!\r\r"
                 "«\u00A0film.avi\u00A0» reconstitué à partir de 3\u00A0parties\u00A0: film.avi.001 à film.avi.003.\r\r"
                 "Contenu non vérifié\u00A0: aucun fichier de contrôle"));
    QVERIFY(readFile(path(QStringLiteral("film.avi"))) == source);

    // The file it was cut from is never replaced: the next join writes
    // beside it, and the question says so.
    boxes.answers = { MessageBoxService::Result::Yes };
    join(QStringLiteral("film.avi.001"));
    QVERIFY2(boxes.boxes.at(2).text.endsWith(QStringLiteral("en « film_Qorvan.avi » ?")),
             qPrintable(boxes.boxes.at(2).text));
    QVERIFY(readFile(path(QStringLiteral("film_Qorvan.avi"))) == source);
}

void TestPlainSet::damagedHeaderOfOursAsksSayingWhatWasFound()
{
    // One of our sets, two parts, its count field damaged.
    writeFile(path(QStringLiteral("film.avi")), randomBytes(1500));
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    child<DirListBox>("Dir1")->setPath(dir->path());
    auto* list = child<FileListBox>("File1");
    list->refresh();
    for (int i = 0; i < list->listCount(); ++i)
        if (list->list(i) == QLatin1String("film.avi"))
            list->selectionModel()->select(list->model()->index(i, 0), QItemSelectionModel::ClearAndSelect);
    child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("1"));
    emit form->dererezi()->Click();
    QCOMPARE(boxes.boxes.size(), 1);
    QFile::remove(path(QStringLiteral("film.avi")));
    QFile first(path(QStringLiteral("film.001")));
    QVERIFY(first.open(QIODevice::ReadWrite));
    first.seek(6);
    first.write("x");
    first.close();

    const auto before = folder();
    join(QStringLiteral("film.001"));
    QCOMPARE(boxes.boxes.size(), 2);
    const QString question = boxes.boxes.last().text;
    QCOMPARE(question,
             QStringLiteral("« film.001 » commence par un en-tête de Qorvan Dererezi abîmé (« avi  0x2 ») : "
                            "c'est peut-être un jeu de Qorvan Dererezi endommagé, ou un jeu fait par un "
                            "autre programme (2 parties, 0,1 Mo). Le joindre tel quel en « film », ces 8 "
                            "octets compris ?"));
    QCOMPARE(boxes.boxes.last().buttons, MessageBoxService::Buttons::YesNoDefaultNo);
    QVERIFY(folder() == before);
}

// A single part whose first bytes read as our header ("Ref  001"; a name
// ending in "." would be refused on Windows, which drops the dot): never
// taken for ours unasked; Oui joins it as it is, Non then Oui as ours.
void TestPlainSet::bothReadingsAskedPlainFirst()
{
    const QByteArray text = QByteArray("Ref  001  Dupont\n") + randomBytes(3000);
    writeFile(path(QStringLiteral("doc.txt.001")), text);
    boxes.answers = { MessageBoxService::Result::Yes };
    join(QStringLiteral("doc.txt.001"));
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY2(boxes.boxes.first().text.contains(QStringLiteral("se lit de deux façons")),
             qPrintable(boxes.boxes.first().text));
    QVERIFY(readFile(path(QStringLiteral("doc.txt"))) == text);

    QFile::remove(path(QStringLiteral("doc.txt")));
    boxes.boxes.clear();
    boxes.answers = { MessageBoxService::Result::No, MessageBoxService::Result::Yes };
    join(QStringLiteral("doc.txt.001"));
    QCOMPARE(boxes.boxes.size(), 3);
    QCOMPARE(boxes.boxes.at(1).text,
             QStringLiteral("Joindre alors « doc.txt.001 » comme un jeu de Qorvan Dererezi en "
                            "« doc.txt_Qorvan.Ref », ses 8 premiers octets retirés ?"));
    QVERIFY(readFile(path(QStringLiteral("doc.txt_Qorvan.Ref"))) == text.mid(8));

    // Non twice: nothing written.
    const auto before = folder();
    boxes.answers = { MessageBoxService::Result::No, MessageBoxService::Result::No };
    join(QStringLiteral("doc.txt.001"));
    QVERIFY(folder() == before);
}

// An older split's film.avi.000 beside a newer set: Non leaves the folder
// alone; Oui, then Oui, joins the set from it.
void TestPlainSet::unlistedPieceZeroComesFirstOnlyOnOui()
{
    makePlainSet();
    const QByteArray older = randomBytes(1024 * 1024);
    writeFile(path(QStringLiteral("film.avi.000")), older);
    const auto before = folder();
    boxes.answers = { MessageBoxService::Result::No };
    join(QStringLiteral("film.avi.001"));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text,
             QStringLiteral("« film.avi.000 » est là, avant « film.avi.001 », et aucun fichier de contrôle ne dit "
                            "qu'il est de ce jeu. Le prendre pour la première partie du jeu ?"));
    QVERIFY(folder() == before);

    boxes.answers = { MessageBoxService::Result::Yes, MessageBoxService::Result::Yes };
    join(QStringLiteral("film.avi.001"));
    QVERIFY(readFile(path(QStringLiteral("film.avi"))) == older + source);
}

QTEST_MAIN(TestPlainSet)
#include "tst_plainset.moc"
