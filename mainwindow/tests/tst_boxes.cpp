// SPDX-License-Identifier: MIT
// The real message boxes of the window: each fits on the screen, over the
// window, whatever the length of a name, keeps the size it opened with, is
// a dialog of the window for the window manager and shows its title whole.
// Run at scale 1, 2 and 3 (QT_SCALE_FACTOR); the window itself offers no
// maximise.
#include "lists/dirlistbox.h"
#include "lists/filelistbox.h"
#include "boxes/fittingmessagebox.h"
#include "app/form1.h"
#include "app/qtfrench.h"
#include "boxes/qtmessageboxservice.h"
#include "boxes/windowplacement.h"
#include "recordingshellopenservice.h"
#include "windowtest.h"

#include <qvcmd/qorvancmd.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QLabel>
#include <QPushButton>
#include <QMessageBox>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

class TestBoxes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void mainWindowHasNoMaximise();
    void boxesFitOverTheWindow_data();
    void boxesFitOverTheWindow();
    void longWordsAreCutInTheirMiddle();
    void rulesAreShortenedNotWrapped();
    void startUpBoxWaitsForTheWindow();

private:
    struct Seen {
        QString title;
        QString text;
        QString details;
        QString spoken; // what a screen reader reads of the text
        QRect frame;
        int titleAdvance = 0;
        bool looked = false;
        bool kept = true; // the same size and place for half a second
        bool defaultIsNo = false;
        bool detailsByTab = false;
        bool ruleFits = true;     // a line of underscores keeps one line
        bool detailsFit = true;   // shown, they keep the width, on screen
        bool buttonsWhole = true; // no button's text cut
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

void TestBoxes::initTestCase()
{
    // The boxes measured with the buttons the program shows: "Oui", "Non",
    // "Masquer les détails...", wider than Qt's English ones.
    QVERIFY(QtFrench::install(QStringLiteral(QORVAN_QT_TRANSLATIONS)));
}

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
        seen.defaultIsNo = box->defaultButton() &&
            static_cast<QAbstractButton*>(box->defaultButton()) == box->button(QMessageBox::No) &&
            box->escapeButton() == box->button(QMessageBox::No);
        for (const QAbstractButton* button : box->buttons())
            seen.buttonsWhole = seen.buttonsWhole && button->width() >= button->sizeHint().width();
        for (const QWidget* details : box->findChildren<QTextEdit*>())
            seen.detailsByTab = details->focusPolicy() & Qt::TabFocus;
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            seen.spoken = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        if (const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
            for (const QString& line : label->text().split(u'\n')) {
                if (line.startsWith(QStringLiteral("____")))
                    seen.ruleFits = label->fontMetrics().horizontalAdvance(line) <= label->contentsRect().width();
            }
        }
        for (int i = 0; i < 10 && seen.kept; ++i) {
            QTest::qWait(50);
            seen.kept = box->frameGeometry() == seen.frame;
        }
        for (QAbstractButton* button : box->buttons()) {
            if (box->buttonRole(button) != QMessageBox::ActionRole)
                continue;
            button->click();
            QTest::qWait(100);
            seen.detailsFit = box->findChild<QTextEdit*>()->isVisible() &&
                box->frameGeometry().width() == seen.frame.width() &&
                box->screen()->availableGeometry().contains(box->frameGeometry());
        }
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
    QTest::newRow("other-programs") << "other-programs";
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
    } else if (what == QLatin1String("other-programs")) {
        trigger = [&] { form->findChild<QAction*>(QStringLiteral("Qorvan"))->trigger(); };
    } else {
        trigger = [&] { QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier); };
    }

    const Seen seen = inspect(trigger);
    QVERIFY(seen.looked);
    QVERIFY2(seen.kept, qPrintable(seen.title));
    QVERIFY2(seen.ruleFits, qPrintable(seen.text));
    QVERIFY2(seen.detailsFit, qPrintable(seen.title));
    QVERIFY2(seen.buttonsWhole, qPrintable(seen.title));
    // Only a question that writes files answers Non to Enter and Escape.
    QCOMPARE(seen.defaultIsNo, what == QLatin1String("rename"));
    // The details, where there are some, are reached with Tab.
    QCOMPARE(seen.detailsByTab, !seen.details.isEmpty());
    if (what == QLatin1String("refusal") || what == QLatin1String("start-path")) {
        // The path, too long for any line, is cut in its middle; the whole
        // of it is under the details.
        QVERIFY2(seen.text.contains(QChar(0x2026)), qPrintable(seen.text));
        QVERIFY(seen.details.contains(QDir::toNativeSeparators(folder)));
        // A screen reader reads the whole path, not the cut one.
        QVERIFY2(seen.spoken.contains(QDir::toNativeSeparators(folder)) && !seen.spoken.contains(QChar(0x2060)),
                 qPrintable(seen.spoken));
    }
    // The designed boxes lose nothing on a small screen (the test screen
    // is 800 pixels wide: 400 at scale 2): their lines wrap, the rule is
    // shortened; no details. At scale 3 (267) the web address is cut too,
    // and the text scrolls, the button in sight.
    const bool designed = what == QLatin1String("about") || what == QLatin1String("other-programs");
    if (designed && qRound(form->devicePixelRatio()) <= 2)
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
    const QString joined =
        FittingMessageBox::elideLongWords(QStringLiteral("Le fichier « %1 » manque.").arg(path), metrics, 200);
    // Word joiners keep each word on one line, the "…" included: the path
    // is one piece. Whether « and » go with it is Unicode's choice (they do
    // since Unicode 15.1), not ours.
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, joined);
    QStringList pieces;
    for (qsizetype from = 0, to = breaks.toNextBoundary(); to > 0; from = to, to = breaks.toNextBoundary())
        pieces.append(joined.mid(from, to - from).remove(QChar(0x2060)).trimmed());
    const bool pathWhole = std::any_of(pieces.cbegin(), pieces.cend(), [](const QString& piece) {
        return piece.contains(QStringLiteral("/home/")) && piece.contains(QStringLiteral("/film.avi"));
    });
    QVERIFY2(pathWhole && pieces.first() == QStringLiteral("Le") && pieces.last() == QStringLiteral("manque."),
             qPrintable(pieces.join(u'|')));
    const QString out = QString(joined).remove(QChar(0x2060));
    QVERIFY(out.startsWith(QStringLiteral("Le fichier « /home/")));
    QVERIFY(out.endsWith(QStringLiteral("film.avi » manque.")));
    QVERIFY(out.contains(QChar(0x2026)));
    for (const QString& word : out.split(u' '))
        QVERIFY(metrics.horizontalAdvance(word) <= 200);
    // Short words, blanks and line ends stay as they were.
    const QString plain = QStringLiteral("un  deux\ntrois\tquatre");
    QCOMPARE(FittingMessageBox::elideLongWords(plain, metrics, 200), plain);
    // A name is cut at the end of its stem, its extension kept.
    const QString name = QString(60, u'r') + QStringLiteral("_2023.pdf");
    const QString cut = QString(FittingMessageBox::elideLongWords(name, metrics, 200)).remove(QChar(0x2060));
    QVERIFY2(cut.endsWith(QStringLiteral("….pdf")) && metrics.horizontalAdvance(cut) <= 200, qPrintable(cut));
}

void TestBoxes::rulesAreShortenedNotWrapped()
{
    const QFontMetrics metrics(QApplication::font());
    const QString rule(59, u'_');
    const QString text = QStringLiteral("Son utilisation est facile .\n") + rule + QStringLiteral("\n\nAuteur : x");
    const int width = metrics.horizontalAdvance(rule) / 2;
    const QStringList lines = FittingMessageBox::shortenRules(text, metrics, width).split(u'\n');
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines[1].size() > 10 && lines[1].size() < 59);
    QCOMPARE(lines[1], QString(lines[1].size(), u'_'));
    QVERIFY(metrics.horizontalAdvance(lines[1]) <= width);
    // Words, however long, and rules that fit are left to the wrapping.
    QCOMPARE(lines[0], QStringLiteral("Son utilisation est facile ."));
    QCOMPARE(FittingMessageBox::shortenRules(text, metrics, 10000), text);
}

void TestBoxes::startUpBoxWaitsForTheWindow()
{
    // The path of the command line cannot be opened: the window is not up
    // yet, the box waits for it, then stands over it.
    form = std::make_unique<Form1>(boxes, shell);
    boxes.setParent(form.get());
    QVERIFY(!form->openStartPath(dir->filePath(QStringLiteral("absent.avi"))));
    QTest::qWait(300); // the window manager is slow to map the window
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    const QRect screen = form->screen()->availableGeometry();
    form->move(screen.right() - form->width() - 10, screen.top() + 10);
    const Seen seen = inspect([&] { form->show(); });
    QVERIFY(seen.looked);
    const QRect window = form->frameGeometry();
    QVERIFY(seen.frame.intersects(window));
    // Centred over the window, as far as the screen allows.
    const QPoint wanted = WindowPlacement::keptOnScreen(
        window.center() - QPoint(seen.frame.width() / 2, seen.frame.height() / 2), seen.frame.size(), screen);
    QVERIFY2((seen.frame.topLeft() - wanted).manhattanLength() <= 4,
             qPrintable(QStringLiteral("box at %1,%2, wanted %3,%4")
                            .arg(seen.frame.x())
                            .arg(seen.frame.y())
                            .arg(wanted.x())
                            .arg(wanted.y())));
}

QTEST_MAIN(TestBoxes)
#include "tst_boxes.moc"
