// SPDX-License-Identifier: MIT
// The window's commands: split, join, file information, about, other
// programs, help, home page and quit, driven through the real window.
#include "commands/commandtexts.h"
#include "lists/dirlistbox.h"
#include "lists/filelistbox.h"
#include "app/form1.h"
#include "look/linklabel.h"
#include "commands/makerinfo.h"
#include "boxes/qtmessageboxservice.h"
#include "commands/sizetext.h"
#include "windowtest.h"

#include <qvcmd/qorvancmd.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace {

using Box = RecordingMessageBoxService::Box;
using Icon = MessageBoxService::Icon;
using Buttons = MessageBoxService::Buttons;

// Each expected box text is compared whole with QCOMPARE, so these strings must match the
// program's words exactly, leading and trailing blanks included; designedText() is compared
// against the first two when a box adds lines below them.
const QString kSplitDone = QStringLiteral("Découpage Terminé. Qorvan Technology ");
const QString kJoinDone = QStringLiteral("La jonction du Fichier terminée. Qorvan Technology!!");
const QString kNumeric = QStringLiteral(" veuillez entrer une valeur numérique");
const QString kWrongFile = QStringLiteral(" veuillez selectionner un fichier dont l'extention se termine par 001 !");
// The bound uses no-break spaces (U+00A0) as thousands separators. 2 097 151 × 1024 = 2 147 482
// 624 bytes, still below the signed 32-bit limit 2 147 483 647, while 2 097 152 × 1024 reaches 2
// 147 483 648; the "the limit" and "above the limit" rows check both sides.
const QString kOutOfRange =
    QStringLiteral("La taille des partitions doit être comprise entre 1 et 2\u00A0097\u00A0151\u00A0Ko.");

// folder seen read-only at another path, for as long as it lives: a
// folder that even root may not write. Linux, as root, only.
class ReadOnlyView {
public:
    // The bind mount is made first and then remounted read-only in a second call, because Linux
    // ignores MS_RDONLY on the initial MS_BIND. ready() is true only if both calls succeed, which
    // needs mount rights; on other systems it is always false.
    ReadOnlyView(const QString& folder, const QString& view)
        : view_(QFile::encodeName(view))
    {
#ifdef Q_OS_LINUX
        const QByteArray from = QFile::encodeName(folder);
        mounted_ = ::mount(from.constData(), view_.constData(), nullptr, MS_BIND, nullptr) == 0;
        readOnly_ =
            mounted_ && ::mount(nullptr, view_.constData(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
#else
        Q_UNUSED(folder);
#endif
    }
    // The view is unmounted whenever the bind succeeded, even if the read-only remount failed, so
    // no mount outlives the object.
    ~ReadOnlyView()
    {
#ifdef Q_OS_LINUX
        if (mounted_)
            ::umount(view_.constData());
#endif
    }
    // Copying is deleted because every copy would unmount the same view in its destructor.
    ReadOnlyView(const ReadOnlyView&) = delete;
    ReadOnlyView& operator=(const ReadOnlyView&) = delete;
    bool ready() const
    {
        return readOnly_;
    }

private:
    // Kept as encoded bytes so the destructor passes umount the same path that mount received.
    QByteArray view_;
    // mounted_ decides whether the destructor unmounts; readOnly_ alone is what ready() reports.
    bool mounted_ = false;
    bool readOnly_ = false;
};

} // namespace

// Each test builds its own Form1 on the shared recording services boxes and shell, then drives it
// with key clicks, emitted Click signals and direct calls. It checks the recorded boxes, the files
// on disk and the window's state.
class TestCommands : public WindowTest {
    Q_OBJECT
private slots:
    // init clears everything the recording services hold, so each test function counts only its
    // own boxes, answers, folder questions and opened URLs.
    void init();
    void cleanup();

    void sizeReading_data();
    void sizeReading();
    void splitSizeTable_data();
    void splitSizeTable();
    void splitWithoutSelection_data();
    void splitWithoutSelection();
    void splitAndJoinEndToEnd_data();
    void splitAndJoinEndToEnd();
    void splitFailureIsReportedAndRestores();
    void wrongFileBox_data();
    void wrongFileBox();
    void joinFailureBox();
    void unwritablePartsFolderAsksWhereToJoin_data();
    void unwritablePartsFolderAsksWhereToJoin();
    void busyStateDuringAnOperation();
    void kilobytes_data();
    void kilobytes();
    void fileInformation();
    void fileInformationWithoutOrWithVanishedFile();
    void aboutAndOtherPrograms();
    void helpAndHomePage();
    void quitClosesTheWindow();
    void boxLinesBreakOnlyAtLineEnds_data();
    void boxLinesBreakOnlyAtLineEnds();
    void userSplitsAndJoinsWithKeyboardAndMouse();
    void renameIsAskedBeforeTheSplit_data();
    void renameIsAskedBeforeTheSplit();
    void startPathThatCannotBeOpenedIsNamed();

private:
    std::unique_ptr<QTemporaryDir> dir;

    // Opens the test folder (or folder) and selects name in the file list.
    void select(const QString& name, const QString& folder = {})
    {
        // A failing QCOMPARE inside this helper returns from the helper only. The test is already
        // marked failed, but the caller's next lines still run.
        child<DirListBox>("Dir1")->setPath(folder.isEmpty() ? dir->path() : folder);
        auto* list = child<FileListBox>("File1");
        // The selection is cleared first, so a name missing from the list leaves nothing selected
        // and the closing compare fails, rather than keeping an earlier selection.
        list->clearSelection();
        for (int i = 0; i < list->listCount(); ++i) {
            if (list->list(i) == name)
                list->selectionModel()->select(list->model()->index(i, 0), QItemSelectionModel::ClearAndSelect);
        }
        QCOMPARE(list->fileName(), name);
    }
    QString path(const QString& name) const { return dir->filePath(name); }

    // Splits name, in the test folder, into parts of 4 KB as a user does:
    // Ctrl+D, the file chosen, the size typed, "Découper".
    void splitInto4KbParts(const QString& name)
    {
        // The window must be shown and active before the Ctrl+D shortcut can reach it.
        showAndActivate();
        QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
        select(name);
        child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("4"));
        // Emitting Click runs the split handler synchronously, so the box and the parts exist as
        // soon as this returns.
        emit form->dererezi()->Click();
    }
};

void TestCommands::init()
{
    // Several data rows change the default locale, so it is set back to C before each test as well
    // as after it.
    QLocale::setDefault(QLocale::c());
    boxes.boxes.clear();
    boxes.answers.clear();
    boxes.onShow = nullptr;
    boxes.folderQuestions.clear();
    boxes.folders.clear();
    shell.opened.clear();
    // A fresh folder for each test; cleanup destroys the window before the folder, so the window
    // is gone before its folder is removed.
    dir = std::make_unique<QTemporaryDir>();
    form = std::make_unique<Form1>(boxes, shell);
}

void TestCommands::cleanup()
{
    form.reset();
    dir.reset();
    QLocale::setDefault(QLocale::c());
}

// The rows show how val reads text. It skips blanks anywhere (" 1 4\t0\n0 " gives 1400), stops at
// the first character that cannot continue a number (a comma, letters, or an e with no digits
// after it), and reads &H as a signed 16-bit value, so &HFFFF gives -1. toInt32 rounds halves to
// even: 2.5 gives 2, 3.5 gives 4, -2.5 gives -2, .5 gives 0.
void TestCommands::sizeReading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("whole") << "1400" << 1400.0 << 1400;
    QTest::newRow("half down to even") << "2.5" << 2.5 << 2;
    QTest::newRow("half up to even") << "3.5" << 3.5 << 4;
    QTest::newRow("negative half") << "-2.5" << -2.5 << -2;
    QTest::newRow("comma stops") << "1,5" << 1.0 << 1;
    QTest::newRow("blanks skipped") << " 1 4\t0\n0 " << 1400.0 << 1400;
    QTest::newRow("stops at letters") << "12abc" << 12.0 << 12;
    QTest::newRow("nothing reads") << "abc" << 0.0 << 0;
    QTest::newRow("empty") << "" << 0.0 << 0;
    QTest::newRow("exponent") << "1.5e3" << 1500.0 << 1500;
    QTest::newRow("exponent without digits") << "7e" << 7.0 << 7;
    QTest::newRow("hexadecimal") << "&H10" << 16.0 << 16;
    QTest::newRow("hexadecimal 16-bit") << "&HFFFF" << -1.0 << -1;
    QTest::newRow("octal") << "&O17" << 15.0 << 15;
    QTest::newRow("leading point") << ".5" << 0.5 << 0;
}

void TestCommands::sizeReading()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(SizeText::val(text), value);
    // value_or(-999) makes a row fail visibly if toInt32 returns no value where a number was
    // expected.
    QCOMPARE(SizeText::toInt32(text).value_or(-999), rounded);
    // toInt32 yields no value past the int32 range: 2147483648 is one too many, 2147483647 is
    // kept, and 1e400, beyond any double, is refused too.
    QVERIFY(!SizeText::toInt32(QStringLiteral("2147483648")));
    QCOMPARE(SizeText::toInt32(QStringLiteral("2147483647")).value_or(0), 2147483647);
    QVERIFY(!SizeText::toInt32(QStringLiteral("1e400")));
}

// Expected kb per row. A text that reads as 0 (empty, letters) gets the numeric box; a value below
// 1 after rounding ("0", "0.5", "-5") or above 2097151 gets the range box. Under fr_FR, "1,5"
// gives 1 and "2.5" counts as not numeric.
void TestCommands::splitSizeTable_data()
{
    // kb 0: refused with the numeric box, -1: with the range box; nothing
    // split either way.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("kb");
    QTest::newRow("1400") << "C"
                          << "1400" << 1400;
    QTest::newRow("empty") << "C"
                           << "" << 0;
    QTest::newRow("letters") << "C"
                             << "abc" << 0;
    QTest::newRow("2.5 full stop") << "C"
                                   << "2.5" << 2;
    QTest::newRow("3.5 full stop") << "C"
                                   << "3.5" << 4;
    QTest::newRow("blanks around") << "C"
                                   << " 3 " << 3;
    QTest::newRow("zero") << "C"
                          << "0" << -1;
    QTest::newRow("below one after rounding") << "C"
                                              << "0.5" << -1;
    QTest::newRow("negative") << "C"
                              << "-5" << -1;
    QTest::newRow("the limit") << "C"
                               << "2097151" << 2097151;
    QTest::newRow("above the limit") << "C"
                                     << "2097152" << -1;
    QTest::newRow("three million") << "C"
                                   << "3000000" << -1;
    QTest::newRow("beyond 32 bits") << "C"
                                    << "9999999999" << -1;
    QTest::newRow("1,5 comma") << "fr_FR"
                               << "1,5" << 1;
    QTest::newRow("2.5 in comma locale") << "fr_FR"
                                         << "2.5" << 0;
    QTest::newRow("3 comma locale") << "fr_FR"
                                    << "3" << 3;
}

void TestCommands::splitSizeTable()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(int, kb);
    // The size is read when Click runs, so the locale has to be in place before that.
    QLocale::setDefault(QLocale(locale));
    // A 10 KB source: every accepted size from 1 KB up yields a first part, and 1400 KB holds it
    // all in one.
    const QByteArray source = randomBytes(10 * 1024);
    writeFile(path(QStringLiteral("film.avi")), source);
    select(QStringLiteral("film.avi"));
    child<QComboBox>("Combo1")->setCurrentText(text);

    emit form->dererezi()->Click();

    QCOMPARE(boxes.boxes.size(), 1);
    const Box& box = boxes.boxes.first();
    // A kb of 0 expects kNumeric and -1 expects kOutOfRange; either way the box is informative,
    // has a single Ok button, and no first part was written.
    if (kb <= 0) {
        QCOMPARE(box.text, kb == 0 ? kNumeric : kOutOfRange);
        QCOMPARE(box.title, QStringLiteral("Qorvan Découper"));
        QCOMPARE(box.icon, Icon::Information);
        QCOMPARE(box.buttons, Buttons::Ok);
        QVERIFY(!QFile::exists(path(QStringLiteral("film.001"))));
    } else {
        QCOMPARE(designedText(box.text), kSplitDone);
        // The first part holds an 8-byte header and then at most kb KB of data. For kb 2 that is 8
        // + 2048 = 2056 bytes; for kb 1400 it is 8 + 10240 = 10248, the whole file.
        QCOMPARE(QFileInfo(path(QStringLiteral("film.001"))).size(), 8 + std::min<qint64>(kb * 1024, source.size()));
    }
}

void TestCommands::splitWithoutSelection_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("boxCount");
    QTest::newRow("numeric: nothing") << "1400" << 0;
    QTest::newRow("not numeric: the box") << "quatorze" << 1;
}

// With no file selected, a numeric size gives no box at all while a non-numeric one still gets the
// numeric box: the size is checked before the selection. Either way the folder keeps its single
// file.
void TestCommands::splitWithoutSelection()
{
    QFETCH(QString, text);
    QFETCH(int, boxCount);
    writeFile(path(QStringLiteral("film.avi")), randomBytes(100));
    // setPath opens the folder without selecting anything in File1.
    child<DirListBox>("Dir1")->setPath(dir->path());
    child<QComboBox>("Combo1")->setCurrentText(text);
    emit form->dererezi()->Click();
    QCOMPARE(boxes.boxes.size(), boxCount);
    if (boxCount)
        QCOMPARE(boxes.boxes.first().text, kNumeric);
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files).size(), 1);
}

void TestCommands::splitAndJoinEndToEnd_data()
{
    // The engine takes UTF-8 paths on every system, accents included.
    QTest::addColumn<QString>("base");
    // The second row gives the engine a name with accents and blanks in its path.
    QTest::newRow("plain") << "film";
    QTest::newRow("accents and blanks") << "été à Noël";
}

void TestCommands::splitAndJoinEndToEnd()
{
    QFETCH(QString, base);
    // Builds the set's names from the row's base, for example "film" + ".001".
    auto file = [&](const char* suffix) { return base + QString::fromUtf8(suffix); };
    // 10 × 1024 + 17 = 10257 bytes in 4096-byte parts: 4096 + 4096 + 2065, so three parts, .001 to
    // .003.
    const QByteArray source = randomBytes(10 * 1024 + 17);
    writeFile(path(file(".avi")), source);
    splitInto4KbParts(file(".avi"));

    QCOMPARE(boxes.boxes.size(), 1);
    // Under the designed words, the file that was split: a reader hears it.
    QCOMPARE(boxes.boxes.last().text,
             kSplitDone +
                 QStringLiteral("\r\r«\u00A0%1\u00A0» découpé en 3\u00A0parties\u00A0: %2 à %3.")
                     .arg(file(".avi"), file(".001"), file(".003")));
    QCOMPARE(boxes.boxes.last().title, QStringLiteral("Qorvan Découper"));
    const QByteArray first = readFile(path(file(".001")));
    // The header "avi  003" matches the source's extension and the three parts written; the
    // payloads after it, joined in order, must give back the source byte for byte.
    QCOMPARE(first.left(8), QByteArray("avi  003"));
    QCOMPARE(first.mid(8) + readFile(path(file(".002"))) + readFile(path(file(".003"))), source);
    // The list is not re-read after a split: the parts show after F5.
    QCOMPARE(child<FileListBox>("File1")->listCount(), 1);

    // Ctrl+R and then F5 re-read the folder; the list then holds a single entry, which select
    // expects to be the first part.
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_F5);
    QCOMPARE(child<FileListBox>("File1")->listCount(), 1);
    select(file(".001"));
    emit form->joindre()->Click();
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(boxes.boxes.last().text,
             kJoinDone +
                 QStringLiteral("\r\r«\u00A0%1\u00A0» reconstitué à partir de 3\u00A0parties\u00A0: %2 à %3.")
                     .arg(file("_Qorvan.avi"), file(".001"), file(".003")));
    QCOMPARE(readFile(path(file("_Qorvan.avi"))), source);
    // After the join the window stays in join mode: Joindre active, Découper not.
    QVERIFY(form->joindre()->Enabled());
    QVERIFY(!form->dererezi()->Enabled());
}

// The single box must differ from the success text, and afterwards nothing may be left busy or
// disabled and no override cursor may remain.
void TestCommands::splitFailureIsReportedAndRestores()
{
    // A name of three characters is below what a part set can carry.
    writeFile(path(QStringLiteral("abc")), randomBytes(3000));
    showAndActivate();
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    select(QStringLiteral("abc"));
    emit form->dererezi()->Click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Qorvan Découper"));
    QVERIFY(!boxes.boxes.first().text.isEmpty());
    QVERIFY(designedText(boxes.boxes.first().text) != kSplitDone);
    QVERIFY(!form->isBusy());
    QVERIFY(form->dererezi()->Enabled());
    QVERIFY(child<QAction>("decoup")->isEnabled());
    QVERIFY(child<QWidget>("Dir1")->isEnabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

void TestCommands::wrongFileBox_data()
{
    // An empty name means the folder is opened and nothing is selected.
    QTest::addColumn<QString>("name"); // empty: nothing selected
    QTest::newRow("nothing selected") << "";
    QTest::newRow("ends in 002") << "film.002";
    QTest::newRow("001 inside the name") << "film.001.bak";
}

void TestCommands::wrongFileBox()
{
    QFETCH(QString, name);
    // All three files carry the same header, so only the chosen name decides the outcome; each row
    // expects the same wrong-file box and no rebuilt file.
    for (const char* file : { "film.001", "film.002", "film.001.bak" })
        writeFile(path(QString::fromLatin1(file)), "avi  002");
    if (name.isEmpty())
        child<DirListBox>("Dir1")->setPath(dir->path());
    else
        select(name);
    emit form->joindre()->Click();
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text, kWrongFile);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Erreur : Mauvais fichier ... "));
    QCOMPARE(boxes.boxes.first().icon, Icon::Information);
    QVERIFY(!QFile::exists(path(QStringLiteral("film_Qorvan.avi"))));
}

void TestCommands::joinFailureBox()
{
    // A set of ours (its side file says so), its second part missing.
    // (A first part that reads both ways is asked about first: see
    // tst_plainset.)
    writeFile(path(QStringLiteral("autre.avi")), randomBytes(10 * 1024));
    splitInto4KbParts(QStringLiteral("autre.avi"));
    // With the second part removed, the set opened from its first part is incomplete.
    QVERIFY(QFile::remove(path(QStringLiteral("autre.002"))));
    // The split's own box is cleared so that only the join's box is counted.
    boxes.boxes.clear();
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_F5);
    select(QStringLiteral("autre.001"));
    emit form->joindre()->Click();
    QCOMPARE(boxes.boxes.size(), 1);
    const Box& box = boxes.boxes.last();
    // The failure's description, then the design's words on a line of
    // their own: each sentence ends once.
    const QStringList lines = box.text.split(u'\n');
    QCOMPARE(lines.size(), 2);
    // The failure's sentence must end with its own full stop, with no second stop before the "ou"
    // line.
    QVERIFY2(lines.first().endsWith(u'.') && !lines.first().contains(QLatin1String(". ou")), qPrintable(box.text));
    QCOMPARE(lines.last(), QStringLiteral("ou fichier non découper par 'Qorvan decouper'"));
    // joinFailureText adds a newline and the design's line after a description that already ends
    // with a full stop; it adds no other punctuation.
    QCOMPARE(CommandTexts::joinFailureText(
                 QStringLiteral("La partie « film.002 » est abîmée : récupérez-la à nouveau ; rien n'a été écrit.")),
             QStringLiteral("La partie « film.002 » est abîmée : récupérez-la à nouveau ; rien n'a été écrit.\n"
                            "ou fichier non découper par 'Qorvan decouper'"));
    QCOMPARE(box.title, QStringLiteral("Qorvan Découper"));
    QCOMPARE(box.icon, Icon::None);
    QCOMPARE(box.buttons, Buttons::Ok);
}

void TestCommands::unwritablePartsFolderAsksWhereToJoin_data()
{
    // true means the chooser returns a folder; false leaves boxes.folders empty, which answers
    // Annuler.
    QTest::addColumn<bool>("chosen"); // false: the chooser's Annuler
    QTest::newRow("a folder chosen") << true;
    QTest::newRow("Annuler") << false;
}

void TestCommands::unwritablePartsFolderAsksWhereToJoin()
{
    QFETCH(bool, chosen);
    const QByteArray source = randomBytes(10 * 1024 + 5);
    writeFile(path(QStringLiteral("film.avi")), source);
    splitInto4KbParts(QStringLiteral("film.avi"));
    QVERIFY(QFile::remove(path(QStringLiteral("film.avi"))));
    // The parts' folder may be read and entered, not written; root passes
    // any mode, and sees it through a read-only mount instead.
    const auto readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    // The folder is made read and enter only; the guard puts owner write back at the end so the
    // temporary folder can be deleted.
    QVERIFY(QFile::setPermissions(dir->path(), readOnly));
    const auto restore = qScopeGuard([&] { QFile::setPermissions(dir->path(), readOnly | QFile::WriteOwner); });
    QString parts = dir->path();
    QString cause = QStringLiteral("droit d'écriture");
    QTemporaryDir mountPoint;
    std::unique_ptr<ReadOnlyView> view;
    // If a file can still be created, the user passes any mode, as root does, so the folder is
    // reached through a read-only bind mount instead, and the expected cause in the title changes
    // to match.
    if (QFile probe(path(QStringLiteral("probe"))); probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        // mountPoint is declared before view, so view is destroyed first and unmounts before the
        // mount point folder is removed.
        view = std::make_unique<ReadOnlyView>(dir->path(), mountPoint.path());
        if (!view->ready())
            QSKIP("this user writes whatever the folder's mode and cannot mount it read-only: run as another user");
        parts = mountPoint.path();
        cause = QStringLiteral("support en lecture seule");
    }
    // The listing includes hidden and system entries so that even a hidden leftover in a folder
    // would show as a difference.
    const auto listing = [](const QString& folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    const QStringList before = listing(dir->path());
    QTemporaryDir elsewhere;
    if (chosen)
        boxes.folders.append(elsewhere.path());
    boxes.boxes.clear();
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
    select(QStringLiteral("film.001"), parts);
    emit form->joindre()->Click();

    // Exactly one folder question, its title naming the cause in parentheses, and no new entry in
    // the parts folder either way.
    QCOMPARE(boxes.folderQuestions.size(), 1);
    QVERIFY2(boxes.folderQuestions.first().title.contains(u'(' + cause + u')'),
             qPrintable(boxes.folderQuestions.first().title));
    QCOMPARE(listing(dir->path()), before);
    QCOMPARE(boxes.boxes.size(), 1);
    // With a folder chosen, the rebuilt file is the only entry there and matches the source;
    // otherwise the refusal names the cause and the chosen folder stays empty.
    if (chosen) {
        QCOMPARE(designedText(boxes.boxes.first().text), kJoinDone);
        QCOMPARE(listing(elsewhere.path()), QStringList{ QStringLiteral("film_Qorvan.avi") });
        QCOMPARE(readFile(elsewhere.filePath(QStringLiteral("film_Qorvan.avi"))), source);
    } else {
        // The refusal, naming its cause; nothing written anywhere.
        QVERIFY2(boxes.boxes.first().text.contains(u'(' + cause + QStringLiteral("). Rien n'a été modifié.")),
                 qPrintable(boxes.boxes.first().text));
        QVERIFY(listing(elsewhere.path()).isEmpty());
    }
    QVERIFY(!form->isBusy());
}

void TestCommands::busyStateDuringAnOperation()
{
    const QByteArray source = randomBytes(5 * 1024);
    writeFile(path(QStringLiteral("film.avi")), source);
    showAndActivate();
    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    select(QStringLiteral("film.avi"));
    child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("1"));

    bool checked = false;
    // The zero-delay timer fires while the split is running, as the inner comment says. The clicks
    // inside it test re-entry: the single box counted afterwards shows that no second split or
    // join was started.
    QTimer::singleShot(0, this, [&] {
        // Runs from the engine's event pump, in the middle of the split:
        // nothing looks busy, and a second split cannot start.
        checked = true;
        QVERIFY(form->isBusy());
        QVERIFY(form->dererezi()->Enabled());
        QVERIFY(!form->joindre()->Enabled());
        for (const char* name : { "decoup", "ras", "refresh", "quit" })
            QVERIFY2(child<QAction>(name)->isEnabled(), name);
        QVERIFY(child<QWidget>("Drive1")->isEnabled());
        QVERIFY(child<QWidget>("Dir1")->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QTest::mouseClick(form->dererezi(), Qt::LeftButton);
        emit form->dererezi()->Click();
        emit form->joindre()->Click();
    });
    QTest::mouseClick(form->dererezi(), Qt::LeftButton);

    // checked proves the lambda ran before the click returned, that is, during the split and not
    // after it.
    QVERIFY(checked);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(designedText(boxes.boxes.first().text), kSplitDone);
    QVERIFY(!form->isBusy());
    QVERIFY(form->dererezi()->Enabled());
    QVERIFY(!form->joindre()->Enabled());
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(form->isVisible());
    // The selection survives the split, so the same file can be split again at once.
    QCOMPARE(child<FileListBox>("File1")->fileName(), QStringLiteral("film.avi"));
}

// Bytes divided by 1024, written with a decimal comma and at most two decimals. 1290 / 1024 =
// 1.2597 gives "1,26"; 1023 / 1024 = 0.999 rounds to "1"; 1536 gives "1,5" with no trailing zero.
// The larger rows pass 32 bits: 5 GiB + 512 gives "5242880,5".
void TestCommands::kilobytes_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("1 MiB") << qint64(1048576) << "1024";
    QTest::newRow("1536") << qint64(1536) << "1,5";
    QTest::newRow("empty") << qint64(0) << "0";
    QTest::newRow("two decimals") << qint64(1290) << "1,26";
    QTest::newRow("rounds up") << qint64(1023) << "1";
    QTest::newRow("3 GiB") << qint64(3) * 1024 * 1024 * 1024 << "3145728";
    QTest::newRow("5 GiB and a half KB") << qint64(5) * 1024 * 1024 * 1024 + 512 << "5242880,5";
}

void TestCommands::kilobytes()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    // init sets the C locale, yet a comma is expected: the separator does not come from the
    // default locale.
    QCOMPARE(CommandTexts::kilobytes(bytes), text);
}

void TestCommands::fileInformation()
{
    // The French locale and a fixed modification time make the date line of the box fully known.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    writeFile(path(QStringLiteral("film.avi")), QByteArray(1048576, 'x'));
    {
        QFile file(path(QStringLiteral("film.avi")));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime(QDate(2003, 12, 25), QTime(14, 30, 5)), QFileDevice::FileModificationTime));
    }
    showAndActivate();
    select(QStringLiteral("film.avi"));
    QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(boxes.boxes.size(), 1);
    const Box& box = boxes.boxes.first();
    QCOMPARE(box.title, QStringLiteral(" Information sur : film.avi"));
    QCOMPARE(box.icon, Icon::Information);
    // The exact text mixes lone CRs with CR LF pairs; 1048576 bytes read as 1024 Ko.
    QCOMPARE(box.text,
             QStringLiteral(" Information sur film.avi\r"
                            "   ____________________\r\n\r"
                            "Nom du fichier :  film.avi\r"
                            "Taille  :               1024 Ko\r\n"
                            " Date/heure :    25/12/2003 14:30:05\r\r\r"));
}

void TestCommands::fileInformationWithoutOrWithVanishedFile()
{
    writeFile(path(QStringLiteral("film.avi")), "x");
    child<DirListBox>("Dir1")->setPath(dir->path());
    showAndActivate();
    // With nothing selected the box asks for a file; then a file selected and deleted behind the
    // list gives a box naming it instead of the information box, and the window stays open.
    QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.last().text, QStringLiteral("selectionner un fichier !!\r"));
    QCOMPARE(boxes.boxes.last().title, QStringLiteral("Qorvan Corporation"));
    QCOMPARE(boxes.boxes.last().icon, Icon::Information);

    select(QStringLiteral("film.avi"));
    QVERIFY(QFile::remove(path(QStringLiteral("film.avi"))));
    QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier);
    QCOMPARE(boxes.boxes.size(), 2);
    QVERIFY(boxes.boxes.last().text.contains(QStringLiteral("film.avi")));
    QVERIFY(!boxes.boxes.last().text.startsWith(QStringLiteral(" Information sur")));
    QVERIFY(form->isVisible());
}

void TestCommands::aboutAndOtherPrograms()
{
    showAndActivate();
    QTest::keyClick(form.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.last().title, QStringLiteral(" Qorvan Dererezi 1.0"));
    QCOMPARE(boxes.boxes.last().icon, Icon::Information);
    QCOMPARE(boxes.boxes.last().text,
             QStringLiteral("   Cet utilitaire gratuciel donne beaucoup de solutions à des problèmes\r"
                            "qu'on les trouve souvent dans notre quotidien nottament le problème \r"
                            "de transfert de données que ce soit par le biais du net ou sur les diquettes\r"
                            "\r"
                            "Le principe de Qorvan Dererezi est de découper les fichiers selon une \r"
                            "taille personnalisée, et permette l'envoie et la reception de fichiers qui \r"
                            "étaient impossible ( taille > à 1.44 pour les disquettes ou >1 Mo pour les\r"
                            "pièces jointes ) . Son utilisation est facile .\r"
                            "___________________________________________________________\r"
                            "\r"
                            "Auteur : Qorvan Corporation\r"
                            "Site : https://www.qorvan.example/\r"
                            "e-mail : contact@qorvan.example\r"
                            "\r"
                            "                   Qorvan Corporation - logiciel libre, licence MIT"));

    // The recording service answers No by default, so the first trigger opens nothing; the queued
    // Yes then opens the downloads page.
    child<QAction>("Qorvan")->trigger(); // no shortcut: the menu item itself
    QCOMPARE(boxes.boxes.size(), 2);
    const Box& other = boxes.boxes.last();
    QCOMPARE(other.title, QStringLiteral(" Qorvan Corporation"));
    QCOMPARE(other.buttons, Buttons::YesNo);
    QCOMPARE(other.icon, Icon::Information);
    const QStringList lines = other.text.split(u'\r');
    // Split on CR, the text has 13 lines: the header lines, six numbered entries "n-   ... (...)"
    // at indices 6 to 11, and a closing line.
    QCOMPARE(lines.size(), 13);
    QCOMPARE(lines.at(0), QStringLiteral("     Qorvan a créée plusieurs logiciels diffusés sur le Net"));
    QCOMPARE(lines.at(1), QStringLiteral("à l'adresse  https://www.qorvan.example/"));
    QCOMPARE(lines.at(2), QString());
    QCOMPARE(lines.at(3), QStringLiteral("Qorvan Freewares :"));
    QCOMPARE(lines.at(4), QStringLiteral("------------------------"));
    QCOMPARE(lines.at(5), QString());
    for (int n = 1; n <= 6; ++n) {
        const QString line = lines.at(5 + n);
        QVERIFY2(line.startsWith(QString::number(n) + QStringLiteral("-   ")), qPrintable(line));
        QVERIFY2(line.endsWith(u')') && line.contains(QStringLiteral(" (")), qPrintable(line));
    }
    QCOMPARE(lines.at(12), QStringLiteral("et beaucoups d'autres à découvrir ...."));
    // No (the recording service's default) opens nothing.
    QVERIFY(shell.opened.isEmpty());

    boxes.answers = { MessageBoxService::Result::Yes };
    child<QAction>("Qorvan")->trigger();
    QCOMPARE(shell.opened, QList<QUrl>({ QUrl(QStringLiteral("https://www.qorvan.example/tele.htm")) }));
}

void TestCommands::helpAndHomePage()
{
    showAndActivate();
    QTest::keyClick(form.get(), Qt::Key_F1);
    // F1 opens the help page; since the current folder has no aide.htm, the page opened must be an
    // existing file elsewhere.
    QCOMPARE(shell.opened.size(), 1);
    // Run from the build tree, with no page in the current folder: the
    // build tree's own.
    QVERIFY(!QFile::exists(QStringLiteral("aide.htm")));
    QCOMPARE(shell.opened.first().fileName(), QStringLiteral("aide.htm"));
    QVERIFY(QFile::exists(shell.opened.first().toLocalFile()));

    auto* link = child<LinkLabel>("Label3");
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    QCOMPARE(shell.opened.size(), 2);
    QCOMPARE(shell.opened.last(), QUrl(QStringLiteral("https://www.qorvan.example/")));
    QCOMPARE(boxes.boxes.size(), 0);

    // Nothing on the system opens pages: a box says so, and where they are.
    shell.opens = false;
    QTest::keyClick(form.get(), Qt::Key_F1);
    QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
    QCOMPARE(boxes.boxes.size(), 2);
    const QString help = QDir::toNativeSeparators(shell.opened.at(2).toLocalFile());
    QVERIFY(help.endsWith(QStringLiteral("aide.htm")));
    QCOMPARE(boxes.boxes.at(0).text,
             QStringLiteral("La page d'aide ne peut pas s'ouvrir\u00A0: aucun programme de ce système ne sait "
                            "l'afficher (navigateur web, xdg-open).\r\rElle se trouve ici\u00A0:\r") +
                 help);
    QVERIFY2(boxes.boxes.at(1).text.endsWith(QStringLiteral("Son adresse\u00A0:\rhttps://www.qorvan.example/")),
             qPrintable(boxes.boxes.at(1).text));
    QCOMPARE(boxes.boxes.at(1).title, QStringLiteral("Qorvan Découper"));
    QCOMPARE(boxes.boxes.at(1).icon, Icon::Information);
}

void TestCommands::quitClosesTheWindow()
{
    showAndActivate();
    // F3 closes the window without asking anything.
    QTest::keyClick(form.get(), Qt::Key_F3);
    QVERIFY(!form->isVisible());
    QCOMPARE(boxes.boxes.size(), 0);
}

void TestCommands::boxLinesBreakOnlyAtLineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("wrapped");
    QTest::newRow("about box") << CommandTexts::aboutText() << false;
    QTest::newRow("other programs") << CommandTexts::otherProgramsText() << false;
    QTest::newRow("CR LF and lone CR") << QStringLiteral("un\r\ndeux\rtrois") << false;
    // 400 × "mot " is 1600 characters on one line, wider than any screen, so only this row expects
    // word wrapping.
    QTest::newRow("wider than the screen") << QStringLiteral("mot ").repeated(400) << true;
}

void TestCommands::boxLinesBreakOnlyAtLineEnds()
{
    // The real boxes: each CR or CR LF ends a line, and nothing else does
    // while the lines fit on the screen.
    QFETCH(QString, text);
    QFETCH(bool, wrapped);
    QtMessageBoxService service;
    bool looked = false;
    // The zero-delay timer runs inside the modal loop of show. The guard accepts every open box
    // even when a check returns early, so show always returns and the test goes on.
    QTimer::singleShot(0, this, [&] {
        // Whatever the checks find, the box closes and the test goes on.
        const auto closeBoxes = qScopeGuard([] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* open = qobject_cast<QMessageBox*>(window))
                    open->accept();
            }
        });
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        QVERIFY(label);
        looked = true;
        // The label holds toDisplayText of the text; each line of it, split at '\n', must fit the
        // label unless wrapping is on.
        QCOMPARE(label->text(), QtMessageBoxService::toDisplayText(text));
        QCOMPARE(label->wordWrap(), wrapped);
        const QFontMetrics metrics(label->font());
        int longest = 0;
        for (const QString& line : label->text().split(u'\n'))
            longest = std::max(longest, metrics.horizontalAdvance(line));
        if (wrapped) {
            QVERIFY(box->width() <= box->screen()->availableGeometry().width());
        } else {
            QVERIFY(label->width() >= longest);
            QCOMPARE(label->height(), label->sizeHint().height());
        }
    });
    // The guard accepts the box, so show must report Ok.
    QCOMPARE(service.show(text, QStringLiteral("Qorvan Corporation"), Icon::Information, Buttons::Ok),
             MessageBoxService::Result::Ok);
    QVERIFY(looked);
}

void TestCommands::userSplitsAndJoinsWithKeyboardAndMouse()
{
    // A folder beside the program, which is where the window opens.
    QTemporaryDir here(QCoreApplication::applicationDirPath() + QStringLiteral("/essai-XXXXXX"));
    // 9000 bytes in 2 KB parts: 4 × 2048 = 8192, and the remaining 808 bytes form a fifth part,
    // hence photo.005.
    const QByteArray source = randomBytes(9000);
    writeFile(here.filePath(QStringLiteral("photo.jpg")), source);
    form = std::make_unique<Form1>(boxes, shell);
    showAndActivate();
    auto* dir1 = child<DirListBox>("Dir1");
    auto* file1 = child<FileListBox>("File1");
    auto* combo = child<QComboBox>("Combo1");

    QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
    // The test folder is found by its name in Dir1, scrolled into view, then clicked and
    // double-clicked to enter it, after which File1 must list only the photo.
    const auto folder = dir1->findItems(QFileInfo(here.path()).fileName(), Qt::MatchExactly);
    QCOMPARE(folder.size(), 1);
    dir1->scrollToItem(folder.first());
    const QPoint at = dir1->visualItemRect(folder.first()).center();
    QTest::mouseClick(dir1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(dir1->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(file1->listCount(), 1);

    QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, file1->visualRect(file1->model()->index(0, 0)).center());
    QTest::mouseClick(combo->lineEdit(), Qt::LeftButton);
    QTest::keyClick(combo->lineEdit(), Qt::Key_End);
    // End and four backspaces clear the combo's text before "2" is typed; the compare confirms
    // that nothing was left.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("2"));
    QCOMPARE(combo->currentText(), QStringLiteral("2"));
    QTest::mouseClick(form->dererezi(), Qt::LeftButton);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(designedText(boxes.boxes.last().text), kSplitDone);
    QVERIFY(QFile::exists(here.filePath(QStringLiteral("photo.005"))));

    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
    QTest::keyClick(form.get(), Qt::Key_F5);
    QCOMPARE(file1->listCount(), 1);
    QTest::mouseClick(file1->viewport(), Qt::LeftButton, {}, file1->visualRect(file1->model()->index(0, 0)).center());
    QTest::mouseClick(form->joindre(), Qt::LeftButton);
    QCOMPARE(boxes.boxes.size(), 2);
    QCOMPARE(designedText(boxes.boxes.last().text), kJoinDone);
    QCOMPARE(readFile(here.filePath(QStringLiteral("photo_Qorvan.jpg"))), source);
}

// rebuilt is the name the join gives, since parts keep only the last three characters as the
// extension. "notes.md" loses "s.md" from its base and keeps "md"; "LISEZMOI" keeps "MOI". Only a
// name ending in a dot and three letters, like ".avi", is not asked about.
void TestCommands::renameIsAskedBeforeTheSplit_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("rebuilt"); // the name the join gives
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("yes");
    QTest::newRow(".avi: not asked") << "film.avi"
                                     << "film_Qorvan.avi" << false << false;
    QTest::newRow(".docx Oui") << "rapport.docx"
                               << "rapport._Qorvan.ocx" << true << true;
    QTest::newRow(".docx Non") << "rapport.docx"
                               << "rapport._Qorvan.ocx" << true << false;
    QTest::newRow(".md Oui") << "notes.md"
                             << "note_Qorvan..md" << true << true;
    QTest::newRow(".md Non") << "notes.md"
                             << "note_Qorvan..md" << true << false;
    QTest::newRow(".gz Oui") << "archive.gz"
                             << "archiv_Qorvan..gz" << true << true;
    QTest::newRow(".gz Non") << "archive.gz"
                             << "archiv_Qorvan..gz" << true << false;
    QTest::newRow("no dot Oui") << "LISEZMOI"
                                << "LISE_Qorvan.MOI" << true << true;
    QTest::newRow("no dot Non") << "LISEZMOI"
                                << "LISE_Qorvan.MOI" << true << false;
}

void TestCommands::renameIsAskedBeforeTheSplit()
{
    QFETCH(QString, name);
    QFETCH(QString, rebuilt);
    QFETCH(bool, asked);
    QFETCH(bool, yes);
    const QByteArray source = randomBytes(3000);
    writeFile(path(name), source);
    child<QAction>("decoup")->trigger();
    select(name);
    child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("1"));
    // The queued answer is used by the rename question; the split's own box takes no answer.
    boxes.answers << (yes ? MessageBoxService::Result::Yes : MessageBoxService::Result::No);
    // Taken before the click so that a Non can be shown to leave the folder exactly as it was.
    const QStringList before = QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    emit form->dererezi()->Click();

    if (asked) {
        QVERIFY(!boxes.boxes.isEmpty());
        const Box& question = boxes.boxes.first();
        const QString nb(QChar(0x00A0));
        const auto quoted = [&](const QString& n) { return QStringLiteral("«") + nb + n + nb + QStringLiteral("»"); };
        // The parts it will write are named too: all of the name but its
        // last four characters, then ".001" (rapport..001).
        const QString base = name.left(name.size() - 4) + u'.';
        QCOMPARE(question.text,
                 QStringLiteral("Le fichier ") + quoted(name) + QStringLiteral(" sera reconstitué sous le nom ") +
                     quoted(rebuilt) + nb +
                     QStringLiteral(": seules les trois dernières lettres du nom sont gardées dans les "
                                    "parties. Les parties s'appelleront ") +
                     quoted(base + QStringLiteral("001")) + QStringLiteral(", ") +
                     quoted(base + QStringLiteral("002")) +
                     QStringLiteral(" et ainsi de suite, avec le fichier de contrôle ") +
                     quoted(base + QStringLiteral("sfv")) + QStringLiteral(". Découper quand même") + nb + u'?');
        QCOMPARE(question.title, QStringLiteral("Qorvan Découper"));
        QCOMPARE(question.icon, Icon::Question);
        // Enter and Escape take the answer that writes nothing.
        QCOMPARE(question.buttons, Buttons::YesNoDefaultNo);
    }
    if (asked && !yes) {
        // Non: nothing written, nothing else said.
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(QDir(dir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        // On Non the test ends here: no split box and no new file to join.
        return;
    }
    QCOMPARE(boxes.boxes.size(), asked ? 2 : 1);
    QCOMPARE(designedText(boxes.boxes.last().text), kSplitDone);
    // The join gives the name the question gave, bytes intact.
    QFile::remove(path(name));
    // The ras action switches the window to joining, the counterpart of decoup, before the first
    // part is selected.
    child<QAction>("ras")->trigger();
    select(name.left(name.size() - 4) + QStringLiteral(".001"));
    emit form->joindre()->Click();
    QCOMPARE(designedText(boxes.boxes.last().text), kJoinDone);
    QCOMPARE(readFile(path(rebuilt)), source);
}

void TestCommands::startPathThatCannotBeOpenedIsNamed()
{
    const QString usual = child<DirListBox>("Dir1")->path();
    const QString absent = QStringLiteral("/nulle/part/film.001");
    // openStartPath returns false for a path that cannot be opened; the box comes only once the
    // window is up, so QTRY waits for it, and Dir1 keeps its usual folder.
    QVERIFY(!form->openStartPath(absent));
    showAndActivate();
    QTRY_COMPARE(boxes.boxes.size(), 1);
    const Box& box = boxes.boxes.first();
    const QString named = QStringLiteral("«\u00A0%1\u00A0»").arg(QDir::toNativeSeparators(absent));
    QVERIFY2(box.text.contains(named), qPrintable(box.text));
    QCOMPARE(box.title, QStringLiteral("Qorvan Découper"));
    QCOMPARE(box.icon, Icon::Information);
    QCOMPARE(child<DirListBox>("Dir1")->path(), usual);
    // A path that opens says nothing.
    QVERIFY(form->openStartPath(dir->path()));
    QVERIFY(form->openStartPath(QString()));
    QTest::qWait(20);
    QCOMPARE(boxes.boxes.size(), 1);
}

QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
