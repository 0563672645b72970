// SPDX-License-Identifier: MIT
// The real message boxes of the window: each fits on the screen, over the
// window, whatever the length of a name, is a dialog of the window for the
// window manager and shows its title whole. Run at scale 1 and 2
// (QT_SCALE_FACTOR); the window itself offers no maximise.
#include "dirlistbox.h"
#include "filelistbox.h"
#include "fittingmessagebox.h"
#include "form1.h"
#include "qtmessageboxservice.h"
#include "recordingshellopenservice.h"
#include "windowtest.h"

#include <qvcmd/qorvancmd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

class TestBoxes : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mainWindowHasNoMaximise();
    void boxesFitOverTheWindow_data();
    void boxesFitOverTheWindow();
    void longWordsAreCutInTheirMiddle();

private:
    struct Seen {
        QString title;
        QString text;
        QString details;
        QRect frame;
        int titleAdvance = 0;
        bool looked = false;
    };
    // Runs trigger, which opens a box; checks what every box must be, notes
    // the rest and closes it with its first button.
    Seen inspect(const std::function<void()>& trigger);
    QString longFolder() const;

    QtMessageBoxService boxes;
    RecordingShellOpenService shell;
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<Form1> form;
};

void TestBoxes::init()
{
    dir = std::make_unique<QTemporaryDir>();
    form = std::make_unique<Form1>(boxes, shell);
    boxes.setParent(form.get());
    // Near a corner of the screen, where a box centred on it would run off.
    const QRect screen = form->screen()->availableGeometry();
    form->move(screen.topLeft());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
}

void TestBoxes::cleanup()
{
    form.reset();
    dir.reset();
}

// A folder of the test whose path is 300 characters long.
QString TestBoxes::longFolder() const
{
    QString folder = dir->path();
    while (folder.size() < 300) {
        const int left = 300 - int(folder.size());
        folder += left >= 3 ? QStringLiteral("/d") + QString(std::min(60, left - 2), u'x') : QString(left, u'x');
    }
    return folder;
}

TestBoxes::Seen TestBoxes::inspect(const std::function<void()>& trigger)
{
    Seen seen;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll.stop();
        // Closed as by Escape: Non for a question.
        const auto closeBox = qScopeGuard([box] { box->reject(); });
        seen.looked = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.details = box->detailedText();
        seen.frame = box->frameGeometry();
        seen.titleAdvance = box->fontMetrics().horizontalAdvance(box->windowTitle());
        QVERIFY2(box->screen()->availableGeometry().contains(seen.frame),
                 qPrintable(QStringLiteral("%1 box at %2,%3 %4x%5")
                                .arg(seen.title)
                                .arg(seen.frame.x())
                                .arg(seen.frame.y())
                                .arg(seen.frame.width())
                                .arg(seen.frame.height())));
        // Over the window, as far as the screen allows.
        QVERIFY(seen.frame.intersects(form->frameGeometry()));
        QCOMPARE(box->windowHandle()->transientParent(), form->windowHandle());
        QVERIFY(!(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(box->windowFlags() & Qt::WindowCloseButtonHint);
        const QString png = QDir(QStringLiteral(QORVAN_TEST_OUTPUT_DIR))
                                .filePath(QStringLiteral("box-%1-x%2.png")
                                              .arg(QString::fromLatin1(QTest::currentDataTag()))
                                              .arg(qRound(box->devicePixelRatio())));
        box->grab().save(png);
    });
    poll.start();
    trigger();
    // The box of a queued call comes once the events run.
    (void)QTest::qWaitFor([&] { return seen.looked; }, 10000);
    return seen;
}

void TestBoxes::mainWindowHasNoMaximise()
{
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(form->windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(form->minimumSize(), form->maximumSize());
}

void TestBoxes::boxesFitOverTheWindow_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("refusal") << "refusal";
    QTest::newRow("start-path") << "start-path";
    QTest::newRow("rename") << "rename";
    QTest::newRow("about") << "about";
    QTest::newRow("no-file") << "no-file";
}

void TestBoxes::boxesFitOverTheWindow()
{
    QFETCH(QString, what);
    const QString folder = longFolder();
    QVERIFY(QDir().mkpath(folder));
    QCOMPARE(folder.size(), 300);
    auto* combo = form->findChild<QComboBox*>(QStringLiteral("Combo1"));
    auto* dir1 = form->findChild<DirListBox*>(QStringLiteral("Dir1"));
    auto* file1 = form->findChild<FileListBox*>(QStringLiteral("File1"));
    std::function<void()> trigger;
    if (what == QLatin1String("refusal")) {
        // More parts than a set holds: refused before anything is written,
        // the message naming the whole path.
        QFile big(folder + QStringLiteral("/big.bin"));
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(qint64(1500) * 1024 * 1024)); // sparse
        big.close();
        QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(dir1->setPath(folder));
        QVERIFY(file1->select(QStringLiteral("big.bin")));
        trigger = [&] { emit form->dererezi()->Click(); };
    } else if (what == QLatin1String("start-path")) {
        trigger = [&] { form->openStartPath(folder + QStringLiteral("/absent.avi")); };
    } else if (what == QLatin1String("rename")) {
        const QString name = QString(150, u'r') + QStringLiteral(".docx");
        writeFile(folder + u'/' + name, "0123456789");
        QTest::keyClick(form.get(), Qt::Key_D, Qt::ControlModifier);
        QVERIFY(dir1->setPath(folder));
        QVERIFY(file1->select(name));
        combo->setCurrentText(QStringLiteral("1"));
        trigger = [&] { emit form->dererezi()->Click(); };
    } else if (what == QLatin1String("about")) {
        trigger = [&] { QTest::keyClick(form.get(), Qt::Key_A, Qt::ControlModifier); };
    } else {
        trigger = [&] { QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier); };
    }

    const Seen seen = inspect(trigger);
    QVERIFY(seen.looked);
    if (what == QLatin1String("refusal") || what == QLatin1String("start-path")) {
        // The path, too long for any line, is cut in its middle; the whole
        // of it is under the details.
        QVERIFY2(seen.text.contains(QChar(0x2026)), qPrintable(seen.text));
        QVERIFY(seen.details.contains(QDir::toNativeSeparators(folder)));
    }
    // The designed lines stay whole where the screen has room for them
    // (the test screen is 800 pixels wide: 400 at scale 2); what had to be
    // cut is in the details.
    if (what == QLatin1String("about") && qRound(form->devicePixelRatio()) == 1)
        QCOMPARE(seen.details, QString());
    if (!seen.details.isEmpty())
        QVERIFY(seen.text.contains(QChar(0x2026)));
    // The title bar has room for the whole title.
    QVERIFY2(seen.frame.width() >= seen.titleAdvance + 60, qPrintable(seen.title));
    if (what == QLatin1String("rename")) // answered Non: nothing written
        QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);
}

void TestBoxes::longWordsAreCutInTheirMiddle()
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = QStringLiteral("/home/") + QString(200, u'a') + QStringLiteral("/film.avi");
    const QString out =
        FittingMessageBox::elideLongWords(QStringLiteral("Le fichier « %1 » manque.").arg(path), metrics, 200);
    QVERIFY(out.startsWith(QStringLiteral("Le fichier « /home/")));
    QVERIFY(out.endsWith(QStringLiteral("film.avi » manque.")));
    QVERIFY(out.contains(QChar(0x2026)));
    for (const QString& word : out.split(u' '))
        QVERIFY(metrics.horizontalAdvance(word) <= 200);
    // Short words, blanks and line ends stay as they were.
    const QString plain = QStringLiteral("un  deux\ntrois\tquatre");
    QCOMPARE(FittingMessageBox::elideLongWords(plain, metrics, 200), plain);
}

QTEST_MAIN(TestBoxes)
#include "tst_boxes.moc"
