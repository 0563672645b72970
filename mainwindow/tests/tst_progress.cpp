// SPDX-License-Identifier: MIT
// Long splits and joins: the progress dialog, Annuler, Escape and the close
// boxes, and that a cancelled operation leaves the folder exactly as it was.
// The engine is slowed by a timer that sleeps in each of its event pumps.
#include "lists/dirlistbox.h"
#include "lists/filelistbox.h"
#include "app/form1.h"
#include "app/form1sources.h"
#include "operation/progressdialog.h"
#include "operation/progresstexts.h"
#include "operation/transferrate.h"
#include "windowtest.h"

#include <qvcmd/qorvancmd.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QMap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using Icon = MessageBoxService::Icon;

// Expected box texts: the two completion texts are matched against designedText of a recorded box,
// the cancel text against the box's text as it stands, with a no-break space before its colon.
const QString kSplitDone = QStringLiteral("Découpage Terminé. Qorvan Technology ");
const QString kJoinDone = QStringLiteral("La jonction du Fichier terminée. Qorvan Technology!!");
const QString kCancelled = QStringLiteral("Opération annulée\u00A0: rien n'a été modifié.");

// 400 parts of 1 KB: the engine pumps at every part, so a sleeping pump
// stretches the split or join to a few seconds.
constexpr int kSourceSize = 400 * 1024 - 100;
// One value both slows the event pumps and delays each copy call of a reopened window, so neither
// the pumps nor the copy runs far ahead of the other.
constexpr int kSleepPerPumpMs = 6;
constexpr std::chrono::milliseconds kCopyDelay{ kSleepPerPumpMs };

// Every entry of a folder, hidden ones and temporaries included, with its bytes.
QMap<QString, QByteArray> snapshot(const QString& dir)
{
    // Keys are paths relative to dir, and folders get a marker instead of bytes, so two snapshots
    // compare equal only if every entry, subfolders included, has the same name and content.
    QMap<QString, QByteArray> files;
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // mid(dir.size()) keeps the leading slash: for dir "/tmp/x", the file "/tmp/x/film.001"
        // gets the key "/film.001".
        files.insert(it.filePath().mid(dir.size()),
                     it.fileInfo().isDir() ? QByteArray("<dossier>") : readFile(it.filePath()));
    }
    return files;
}

// Builds the failure message for two snapshots that differ: entries of before that are gone or
// whose bytes differ, in key order, then entries found only in after, joined with commas.
QString describe(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after)
{
    QStringList lines;
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (!after.contains(it.key()))
            lines << QStringLiteral("lost ") + it.key();
        else if (after.value(it.key()) != it.value())
            lines << QStringLiteral("changed ") + it.key();
    }
    for (auto it = after.begin(); it != after.end(); ++it) {
        if (!before.contains(it.key()))
            lines << QStringLiteral("new ") + it.key();
    }
    return lines.join(u", ");
}

// Sleeps in every pass of the event loop while it lives. The window's copy
// is slowed too (TestProgress::reopenSlowed): it runs on a helper thread
// that would otherwise finish long before the pumps do.
class SlowPumps {
public:
    // A zero-interval timer times out on each pass of the event loop, so every pass sleeps ms; ms
    // is captured by value so the lambda does not depend on the constructor's argument.
    explicit SlowPumps(int ms)
    {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [ms] { QThread::msleep(ms); });
        timer_.start();
    }

private:
    // Owned by the object, so the slowing stops when a test's SlowPumps goes out of scope.
    QTimer timer_;
};

// Runs look() every few milliseconds while it lives, from the event pumps.
class Watcher {
public:
    // look only runs while something pumps events, here during the blocking mouse click that
    // starts the work; locals it captures by reference are declared before the Watcher and so
    // outlive it.
    explicit Watcher(std::function<void()> look)
    {
        QObject::connect(&timer_, &QTimer::timeout, std::move(look));
        timer_.start(5);
    }

private:
    QTimer timer_;
};

} // namespace

// Qt Test runs each private slot as a test, calling init before and cleanup after it, so every
// test gets a fresh folder, source and window.
class TestProgress : public WindowTest {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void texts_data();
    void texts();
    void rateOverTheLastSeconds();
    void longSplitShowsTheDialogUntilDone();
    void shortWorkShowsNoDialog_data();
    void shortWorkShowsNoDialog();
    void cancelLeavesTheFolderAsItWas_data();
    void cancelLeavesTheFolderAsItWas();
    void closeBoxDuringWorkCancelsThenCloses_data();
    void closeBoxDuringWorkCancelsThenCloses();
    void windowTakesNoInputDuringWork();

private:
    // Recreated in init and deleted, with its contents, in cleanup.
    std::unique_ptr<QTemporaryDir> dir;
    // Random bytes of kSourceSize: with parts of 1 KB, 399 full parts of 1024 bytes take 408576 of
    // its 409500 bytes, leaving 924 for the 400th part.
    QByteArray source;

    QString path(const QString& name) const { return dir->filePath(name); }
    // The window again, its engine's copy calls slowed as SlowPumps slows
    // the pumps; the quick splits that make a test's parts come before.
    void reopenSlowed()
    {
        // Replacing form destroys the previous window; tests call this after makeParts, whose
        // quick split runs on the unslowed window, and before select, which acts on the new one.
        Form1Sources sources;
        sources.environment.copyCallDelay = kCopyDelay;
        form = std::make_unique<Form1>(boxes, shell, std::move(sources));
    }
    // Opens the test folder in the given mode and selects name with the mouse.
    void select(Qt::Key mode, const QString& name)
    {
        // The window in front again after an earlier dialog, as a window
        // manager brings it back (Qt's offscreen platform for Windows does not).
        showAndActivate();
        // Ctrl+D picks split mode and Ctrl+R join mode; the folder is set afterwards so the file
        // list shows its files in that mode.
        QTest::keyClick(form.get(), mode, Qt::ControlModifier);
        child<DirListBox>("Dir1")->setPath(dir->path());
        auto* list = child<FileListBox>("File1");
        const int row = entries(*list).indexOf(name);
        QVERIFY2(row >= 0, qPrintable(name + QStringLiteral(" not in: ") + entries(*list).join(u' ')));
        // Clicks the centre of the row's rectangle so the selection goes through the same mouse
        // path as a user's.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(row, 0)).center());
        QCOMPARE(list->fileName(), name);
    }
    // A set of parts of 1 KB made by a quick split.
    void makeParts(const QByteArray& bytes)
    {
        // Combo1 set to "1" gives the parts of 1 KB; the click returns only once the split is
        // done, after its single completion box, which is then cleared so the calling test counts
        // its own boxes from zero.
        writeFile(path(QStringLiteral("film.avi")), bytes);
        select(Qt::Key_D, QStringLiteral("film.avi"));
        child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("1"));
        QTest::mouseClick(form->dererezi(), Qt::LeftButton);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(designedText(boxes.boxes.first().text), kSplitDone);
        boxes.boxes.clear();
    }
    ProgressDialog* visibleDialog() const
    {
        // The first visible dialog, or null both before one is shown and after it has been hidden.
        for (auto* dialog : form->findChildren<ProgressDialog*>()) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
};

void TestProgress::init()
{
    // Clears the recorded boxes, the scripted answers and the onShow hook, since a hook left from
    // an earlier test would capture that test's finished locals.
    boxes.boxes.clear();
    boxes.answers.clear();
    boxes.onShow = nullptr;
    dir = std::make_unique<QTemporaryDir>();
    source = randomBytes(kSourceSize);
    // An unslowed window; the tests that need slow work replace it through reopenSlowed.
    form = std::make_unique<Form1>(boxes, shell);
    showAndActivate();
}

void TestProgress::cleanup()
{
    // The window goes before the folder, so it no longer uses the folder when it is removed.
    form.reset();
    dir.reset();
}

void TestProgress::texts_data()
{
    // Throughput uses 1024-based units: 850 × 1024 bytes gives "850 Ko/s", 12.5 MiB one decimal
    // with a comma, and from 100 Mo/s whole numbers; time left rounds up (7.2 s → 8 s, 43 s → 45 s
    // in steps of five), and 3900 s is 65 min, so "1 h 05 min".
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("split") << ProgressTexts::splitting("film.avi") << "Découpage de film.avi";
    QTest::newRow("join") << ProgressTexts::joining("film.001") << "Jonction de film.001";
    QTest::newRow("part") << ProgressTexts::part(3, 12) << "Partie 3 sur 12";
    QTest::newRow("title") << ProgressTexts::title(42, "Découpage de film.avi")
                           << QStringLiteral("42\u00A0% – Découpage de film.avi");
    QTest::newRow("Ko/s") << ProgressTexts::throughput(850 * 1024.0) << "850 Ko/s";
    QTest::newRow("just under 1 Mo/s") << ProgressTexts::throughput(1023 * 1024.0) << "1023 Ko/s";
    QTest::newRow("Mo/s decimal comma") << ProgressTexts::throughput(12.5 * 1024 * 1024) << "12,5 Mo/s";
    QTest::newRow("Mo/s whole above 100") << ProgressTexts::throughput(250.4 * 1024 * 1024) << "250 Mo/s";
    QTest::newRow("Go/s") << ProgressTexts::throughput(1.2 * 1024 * 1024 * 1024) << "1,2 Go/s";
    QTest::newRow("one second") << ProgressTexts::timeLeft(0.2) << "environ 1 s restante";
    QTest::newRow("seconds") << ProgressTexts::timeLeft(7.2) << "environ 8 s restantes";
    QTest::newRow("seconds by five") << ProgressTexts::timeLeft(43) << "environ 45 s restantes";
    QTest::newRow("one minute") << ProgressTexts::timeLeft(58) << "environ 1 min restante";
    QTest::newRow("minutes") << ProgressTexts::timeLeft(125) << "environ 2 min restantes";
    QTest::newRow("hours") << ProgressTexts::timeLeft(3900) << "environ 1 h 05 min restantes";
}

void TestProgress::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

void TestProgress::rateOverTheLastSeconds()
{
    // The cumulative count grows by 10000 bytes each millisecond, 10,000,000 bytes a second; the
    // second loop grows it by 1000 bytes a millisecond, and after another 6 s the measured pace
    // must be within 50,000 of 1,000,000.
    TransferRate rate;
    QCOMPARE(rate.bytesPerSecond(), 0.0);
    // 10 MB/s for 6 s, then 1 MB/s: the pace follows within the window.
    for (qint64 ms = 10; ms <= 6000; ms += 10)
        rate.add(ms, std::uint64_t(ms) * 10000);
    QCOMPARE(qRound(rate.bytesPerSecond()), 10000000);
    const std::uint64_t at6s = 6000 * 10000;
    for (qint64 ms = 6010; ms <= 12000; ms += 10)
        rate.add(ms, at6s + std::uint64_t(ms - 6000) * 1000);
    QVERIFY2(std::abs(rate.bytesPerSecond() - 1000000) < 50000, qPrintable(QString::number(rate.bytesPerSecond())));
    rate.reset();
    // A single sample after reset: 1000 bytes at 500 ms gives 2000 bytes a second.
    rate.add(500, 1000);
    QCOMPARE(qRound(rate.bytesPerSecond()), 2000); // the average since the start
}

void TestProgress::longSplitShowsTheDialogUntilDone()
{
    // Combo1 set to "1" makes this a 400-part split, which the slowed pumps and copy calls stretch
    // over several seconds.
    writeFile(path(QStringLiteral("film.avi")), source);
    reopenSlowed();
    select(Qt::Key_D, QStringLiteral("film.avi"));
    child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("1"));

    QElapsedTimer clock;
    qint64 firstSeenMs = -1;
    QList<int> values;
    int barChanges = 0;
    bool looked = false;
    QPointer<ProgressDialog> seen;
    // Runs when the completion box is shown; seen is a QPointer, so it is still set here only if
    // the dialog has not yet been deleted.
    boxes.onShow = [&](const RecordingMessageBoxService::Box&) {
        // The completion box comes once the dialog, full, has left.
        QVERIFY(seen);
        QVERIFY(!seen->isVisible());
        QCOMPARE(seen->findChild<QProgressBar*>("bar")->value(), ProgressDialog::kBarSteps);
        QCOMPARE(seen->bytesDone(), std::uint64_t(kSourceSize));
    };
    SlowPumps slow(kSleepPerPumpMs);
    Watcher watcher([&] {
        ProgressDialog* dialog = visibleDialog();
        if (!dialog)
            return;
        // On the first sighting, records the time and counts every change of the bar's value from
        // then on.
        if (!seen) {
            seen = dialog;
            firstSeenMs = clock.elapsed();
            QObject::connect(dialog->findChild<QProgressBar*>("bar"), &QProgressBar::valueChanged,
                             [&] { ++barChanges; });
        }
        const int value = dialog->findChild<QProgressBar*>("bar")->value();
        values.append(value);
        // The detailed checks run once, between 20% and 90% of the bar and at least 300 ms after
        // the dialog appeared, so the pace label already shows a rate and a time left.
        if (!looked && value > ProgressDialog::kBarSteps / 5 && value < ProgressDialog::kBarSteps * 9 / 10 &&
            clock.elapsed() > firstSeenMs + 300) {
            looked = true;
            QCOMPARE(dialog->findChild<QLabel*>("operation")->text(), QStringLiteral("Découpage de film.avi"));
            QVERIFY2(QRegularExpression(QStringLiteral("^Partie \\d+ sur 400$"))
                         .match(dialog->findChild<QLabel*>("part")->text())
                         .hasMatch(),
                     qPrintable(dialog->findChild<QLabel*>("part")->text()));
            const QString pace = dialog->findChild<QLabel*>("pace")->text();
            QVERIFY2(QRegularExpression(QStringLiteral("^\\d+(,\\d)? [KMG]o/s – environ \\d+ (s|min) restantes?$"))
                         .match(pace)
                         .hasMatch(),
                     qPrintable(pace));
            // The bar's text up to the no-break space, as a number: "42 %" gives "42", which must
            // open the dialog's title.
            const QString percent =
                QString::number(dialog->findChild<QProgressBar*>("bar")->text().section(QChar(0x00A0), 0, 0).toInt());
            QCOMPARE(dialog->windowTitle(), percent + QStringLiteral("\u00A0% – Découpage de film.avi"));
            QCOMPARE(dialog->findChild<QPushButton*>("cancel")->text(), QStringLiteral("Annuler"));
            // The main window's title does not change while the work runs.
            QCOMPARE(form->windowTitle(), QStringLiteral(" Qorvan Dererezi - Version 1.0 -"));
            // A dialog of the window, beside it: its menu bar stays in sight.
            QCOMPARE(dialog->windowHandle()->transientParent(), form->windowHandle());
            QVERIFY(!(dialog->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
            const QMenuBar* bar = form->menuBar();
            QVERIFY(!dialog->frameGeometry().intersects(QRect(bar->mapToGlobal(QPoint(0, 0)), bar->size())));
            QVERIFY(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));
            // The dialog takes the focus from the window.
            QCOMPARE(QApplication::activeWindow(), dialog);
            // The screenshot goes to the folder given by the QORVAN_TEST_OUTPUT_DIR macro.
            const QString png =
                QDir(QStringLiteral(QORVAN_TEST_OUTPUT_DIR)).filePath(QStringLiteral("progress-dialog.png"));
            QVERIFY(dialog->grab().save(png));
            qInfo("dialog mid-way: %s", qPrintable(png));
        }
    });
    clock.start();
    // Returns only once the split has ended, so total is the length of the whole operation.
    QTest::mouseClick(form->dererezi(), Qt::LeftButton);
    const qint64 total = clock.elapsed();

    // The dialog must not appear before kDialogDelayMs, with 20 ms allowed for timer granularity.
    QVERIFY2(firstSeenMs >= WindowEngineHost::kDialogDelayMs - 20, qPrintable(QString::number(firstSeenMs)));
    QVERIFY(looked);
    // The bar values the watcher saw never go down.
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    // What readers hear (the bar's value among it) changes at most once a
    // second; the bar is drawn further on meanwhile.
    QVERIFY2(barChanges <= total / ProgressDialog::kHeardIntervalMs + 2,
             qPrintable(QStringLiteral("%1 updates in %2 ms").arg(barChanges).arg(total)));
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(designedText(boxes.boxes.first().text), kSplitDone);
    QVERIFY(!form->progressDialog());
    QVERIFY(!seen); // deleted
    // The last part holds the 924 bytes left after 399 full parts.
    QCOMPARE(QFileInfo(path(QStringLiteral("film.400"))).size(), qint64(1024 - 100));
    // The window as before, its file still selected.
    QVERIFY(form->dererezi()->Enabled());
    QVERIFY(!form->joindre()->Enabled());
    QCOMPARE(child<FileListBox>("File1")->fileName(), QStringLiteral("film.avi"));
    QCOMPARE(QApplication::overrideCursor(), nullptr);
    QVERIFY(form->isVisible());
}

void TestProgress::shortWorkShowsNoDialog_data()
{
    QTest::addColumn<bool>("join");
    QTest::newRow("split") << false;
    QTest::newRow("join") << true;
}

void TestProgress::shortWorkShowsNoDialog()
{
    QFETCH(bool, join);
    // 3,000,000 bytes at the default size of Combo1, checked below, finish before any dialog would
    // appear.
    const QByteArray bytes = randomBytes(3 * 1000 * 1000);
    writeFile(path(QStringLiteral("film.avi")), bytes);
    if (join) {
        select(Qt::Key_D, QStringLiteral("film.avi"));
        // The join test first makes its parts with a default split, then drops that split's box.
        QTest::mouseClick(form->dererezi(), Qt::LeftButton);
        boxes.boxes.clear();
        select(Qt::Key_R, QStringLiteral("film.001"));
    } else {
        select(Qt::Key_D, QStringLiteral("film.avi"));
    }
    QCOMPARE(child<QComboBox>("Combo1")->currentText(), QStringLiteral("1400"));
    bool dialogSeen = false;
    // dialogSeen stays true once any check finds the dialog.
    Watcher watcher([&] { dialogSeen = dialogSeen || form->progressDialog(); });
    QTest::mouseClick(join ? form->joindre() : form->dererezi(), Qt::LeftButton);
    QVERIFY(!dialogSeen);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(designedText(boxes.boxes.first().text), join ? kJoinDone : kSplitDone);
    // The completion boxes of a split and of a join have different titles.
    QCOMPARE(boxes.boxes.first().title, join ? QStringLiteral("Message ...") : QStringLiteral("Qorvan Découper"));
    QCOMPARE(boxes.boxes.first().icon, Icon::Information);
    QCOMPARE(form->findChildren<ProgressDialog*>().size(), 0);
    if (join)
        QCOMPARE(readFile(path(QStringLiteral("film_Qorvan.avi"))), bytes);
}

void TestProgress::cancelLeavesTheFolderAsItWas_data()
{
    QTest::addColumn<bool>("join");
    // Four rows cover split and join, with and without older files in the way, and the three ways
    // of cancelling.
    QTest::addColumn<bool>("older"); // an older set, or an older rebuilt file
    QTest::addColumn<QString>("how");
    QTest::newRow("split, Annuler") << false << false << "Annuler";
    QTest::newRow("split over an older set, Escape") << false << true << "Escape";
    QTest::newRow("join, close box of the dialog") << true << false << "close box";
    QTest::newRow("join over an older output, Annuler") << true << true << "Annuler";
}

void TestProgress::cancelLeavesTheFolderAsItWas()
{
    QFETCH(bool, join);
    QFETCH(bool, older);
    QFETCH(QString, how);
    if (join) {
        makeParts(source);
        // Only the parts stay, so the join must rebuild the file; in the older row a different
        // file already has the rebuilt file's name.
        QVERIFY(QFile::remove(path(QStringLiteral("film.avi"))));
        if (older)
            writeFile(path(QStringLiteral("film_Qorvan.avi")), "an older rebuilt file");
        reopenSlowed();
        select(Qt::Key_R, QStringLiteral("film.001"));
    } else {
        if (older) {
            // film.001 to film.010 of 40 KB each, which the new split replaces first.
            makeParts(source);
            // arg(k, 3, 10, '0') pads to three digits: k = 7 gives "film.007".
            for (int k = 11; k <= 400; ++k)
                QVERIFY(QFile::remove(path(QStringLiteral("film.%1").arg(k, 3, 10, QLatin1Char('0')))));
            for (int k = 1; k <= 10; ++k)
                writeFile(path(QStringLiteral("film.%1").arg(k, 3, 10, QLatin1Char('0'))), randomBytes(40 * 1024));
        }
        writeFile(path(QStringLiteral("film.avi")), source);
        reopenSlowed();
        select(Qt::Key_D, QStringLiteral("film.avi"));
        child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("1"));
    }
    // Taken after the setup, so the comparison covers only what the cancelled operation did.
    const auto before = snapshot(dir->path());

    bool cancelled = false;
    // The cancel box must come after the dialog is gone.
    boxes.onShow = [&](const RecordingMessageBoxService::Box&) { QVERIFY(!form->progressDialog()); };
    SlowPumps slow(kSleepPerPumpMs);
    Watcher watcher([&] {
        ProgressDialog* dialog = visibleDialog();
        // Cancels once only, when the bar reaches a tenth of its steps, so some parts have already
        // been written or read.
        if (cancelled || !dialog || dialog->findChild<QProgressBar*>("bar")->value() < ProgressDialog::kBarSteps / 10)
            return;
        cancelled = true;
        auto* button = dialog->findChild<QPushButton*>("cancel");
        if (how == QLatin1String("Annuler"))
            QTest::mouseClick(button, Qt::LeftButton);
        else if (how == QLatin1String("Escape"))
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        // The dialog waits for the engine to stop; the button is spent.
        QVERIFY(dialog->isVisible());
        QVERIFY(!button->isEnabled());
        QVERIFY(dialog->isCancelling());
    });
    // Returns only once the engine has stopped.
    QTest::mouseClick(join ? form->joindre() : form->dererezi(), Qt::LeftButton);

    QVERIFY(cancelled);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text, kCancelled);
    QCOMPARE(boxes.boxes.first().title, QStringLiteral("Qorvan Découper"));
    QCOMPARE(boxes.boxes.first().icon, Icon::Information);
    QVERIFY(form->isVisible());
    QVERIFY(!form->isBusy());
    const auto after = snapshot(dir->path());
    QVERIFY2(after == before, qPrintable(describe(before, after)));
}

void TestProgress::closeBoxDuringWorkCancelsThenCloses_data()
{
    QTest::addColumn<bool>("dialogUp");
    // The first row closes about 100 ms after the click, whether or not the dialog is up; the
    // second waits until it is visible.
    QTest::newRow("before the dialog shows") << false;
    QTest::newRow("while the dialog is up") << true;
}

void TestProgress::closeBoxDuringWorkCancelsThenCloses()
{
    QFETCH(bool, dialogUp);
    writeFile(path(QStringLiteral("film.avi")), source);
    reopenSlowed();
    select(Qt::Key_D, QStringLiteral("film.avi"));
    child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("1"));
    const auto before = snapshot(dir->path());

    QElapsedTimer clock;
    bool closed = false;
    SlowPumps slow(kSleepPerPumpMs);
    Watcher watcher([&] {
        if (closed || clock.elapsed() < 100 || (dialogUp && !visibleDialog()))
            return;
        closed = true;
        // No Qt modality: a modal dialog would make Qt refuse the window
        // system's close request before the window could hear it.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        // close() returns false: the request is refused while the engine stops, and the window
        // then closes on its own, which QTRY_VERIFY below waits for.
        QVERIFY(!form->close());
        QVERIFY(form->isVisible());
    });
    clock.start();
    QTest::mouseClick(form->dererezi(), Qt::LeftButton);

    QVERIFY(closed);
    // Stopped, not run to the end; closing the program says nothing more.
    QCOMPARE(boxes.boxes.size(), 0);
    QTRY_VERIFY(!form->isVisible());
    QVERIFY(!form->isBusy());
    QCOMPARE(snapshot(dir->path()), before);
}

void TestProgress::windowTakesNoInputDuringWork()
{
    writeFile(path(QStringLiteral("film.avi")), source);
    reopenSlowed();
    select(Qt::Key_D, QStringLiteral("film.avi"));
    child<QComboBox>("Combo1")->setCurrentText(QStringLiteral("1"));

    auto* dir1 = child<DirListBox>("Dir1");
    // Kept to show that the Up key below does not move Dir1's current row.
    const int dirRow = dir1->currentRow();
    int step = 0;
    SlowPumps slow(kSleepPerPumpMs);
    Watcher watcher([&] {
        // Steps advance one per watcher pass, each waiting for the state the previous one led to,
        // since activation only takes effect in later event pumps.
        if (step == 0) {
            // Before the dialog: nothing looks different, nothing reacts.
            step = 1;
            QVERIFY(form->isBusy());
            QVERIFY(form->dererezi()->Enabled());
            QVERIFY(dir1->isEnabled());
            QVERIFY(child<QAction>("ras")->isEnabled());
            QCOMPARE(QApplication::overrideCursor(), nullptr);
            // None of these inputs may act while the work runs: changing mode, quitting, starting
            // a second split or moving in the folder list.
            QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier); // join mode
            QTest::keyClick(child<QWidget>("File1"), Qt::Key_F3);        // quit
            QTest::mouseClick(form->dererezi(), Qt::LeftButton);         // a second split
            // Emitting Click directly, not through a mouse event, must be ignored too.
            emit form->dererezi()->Click();
            QTest::keyClick(dir1, Qt::Key_Up);
            QVERIFY(form->dererezi()->Enabled());
            QVERIFY(!form->joindre()->Enabled());
            QVERIFY(form->isVisible());
            QCOMPARE(dir1->currentRow(), dirRow);
        } else if (step == 1 && visibleDialog() && QApplication::activeWindow() == visibleDialog()) {
            step = 2;
            // Puts the window in front; step 2 waits until it really is the active window.
            form->activateWindow();
        } else if (step == 2 && QApplication::activeWindow() == form.get()) {
            // With the dialog up, a click on the window brings it forward.
            step = 3;
            QTest::mouseClick(child<QWidget>("File1"), Qt::LeftButton);
        } else if (step == 3 && QApplication::activeWindow() == visibleDialog()) {
            // Escape goes to the dialog: the operation stops.
            step = 4;
            QTest::keyClick(QApplication::activeWindow(), Qt::Key_Escape);
        }
    });
    QTest::mouseClick(form->dererezi(), Qt::LeftButton);
    // The work ended through the Escape of step 4, so all steps ran.
    QCOMPARE(step, 4);
    QCOMPARE(boxes.boxes.size(), 1);
    QCOMPARE(boxes.boxes.first().text, kCancelled);
    // Everything reacts again.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // After the work, Ctrl+R acts again and enables the join button.
    QTest::keyClick(form.get(), Qt::Key_R, Qt::ControlModifier);
    QVERIFY(form->joindre()->Enabled());
}

// Generates main, which makes the application object and runs every private slot of TestProgress.
QTEST_MAIN(TestProgress)
#include "tst_progress.moc"
