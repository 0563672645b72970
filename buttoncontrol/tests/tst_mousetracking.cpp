// SPDX-License-Identifier: MIT
// Which cell the button shows as the mouse, the focus and the keys act on it,
// the events it raises on the way, and the poll that finds the pointer gone.

#include <QLabel>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include "testsupport.h"

using namespace testsupport;

class MouseTrackingTest : public QObject {
    Q_OBJECT

private:
    // These find the poll timer and the caption label by object name, so they depend on the names
    // Timer1 and lbl.
    static QTimer* timer(Qorvancmd& b) { return b.findChild<QTimer*>(QStringLiteral("Timer1")); }
    static QLabel* label(Qorvancmd& b) { return b.findChild<QLabel*>(QStringLiteral("lbl")); }

private slots:
    void pointerOverShowsHoverAndLeavingRaisesMouseOutOnce()
    {
        Host host;
        Qorvancmd& b = *host.button;
        EventLog log(b);
        QSignalSpy mouseOut(&b, &Qorvancmd::MouseOut);
        // Before any move, the button rests on the normal cell and no poll runs.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellNormal));
        QVERIFY(!timer(b)->isActive());

        move(&b, { 5, 6 });
        // A move inside raises MouseMove with no button and no shift, shows the hover cell and
        // starts the poll at a 10 ms interval.
        QCOMPARE(log.take(), QStringList{ "MouseMove 0 0 5 6" });
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellHover));
        QVERIFY(timer(b)->isActive());
        QCOMPARE(timer(b)->interval(), 10);

        host.cursor.pos = { 5, 6 }; // still over it: ticks change nothing
        // About four ticks pass with the pointer inside, and no MouseOut is raised.
        QTest::qWait(40);
        QCOMPARE(mouseOut.count(), 0);
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellHover));

        // x 90 is right of the 73 wide button, so the next tick finds the pointer gone.
        host.cursor.pos = { 90, 6 };
        QTRY_COMPARE(mouseOut.count(), 1);
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellNormal));
        // The poll raises MouseOut, goes back to the normal cell and stops its own timer.
        QVERIFY(!timer(b)->isActive());
        QTest::qWait(40);
        // With the timer stopped, no second MouseOut follows.
        QCOMPARE(mouseOut.count(), 1);
    }

    void moveBoundsIncludeTheFarEdges_data()
    {
        QTest::addColumn<QPointF>("pos");
        QTest::addColumn<bool>("raised");
        // A move counts as inside when x is from 0 to width and y is from 0 to height, both ends
        // included. So x 73 and y 25 on a 73 by 25 button raise MouseMove, while -1, 74 and 25.5
        // do not.
        QTest::newRow("top-left corner") << QPointF(0, 0) << true;
        QTest::newRow("x = width") << QPointF(73, 5) << true;
        QTest::newRow("y = height") << QPointF(5, 25) << true;
        QTest::newRow("x = -1") << QPointF(-1, 5) << false;
        QTest::newRow("y = -1") << QPointF(5, -1) << false;
        QTest::newRow("x = width + 1") << QPointF(74, 5) << false;
        QTest::newRow("y = height + 0.5") << QPointF(5, 25.5) << false;
    }

    void moveBoundsIncludeTheFarEdges()
    {
        QFETCH(QPointF, pos);
        QFETCH(bool, raised);
        Host host;
        Qorvancmd& b = *host.button;
        EventLog log(b);
        move(&b, pos);
        // A move outside raises nothing and leaves the normal cell.
        QCOMPARE(log.take().size(), raised ? 1 : 0);
        QCOMPARE(b.shownCell(), qint16(raised ? Qorvancmd::CellHover : Qorvancmd::CellNormal));
        QVERIFY(timer(b)->isActive()); // every move arms the poll
    }

    void pollBoundsIncludeTheFarEdges_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<bool>("outside");
        // The poll uses the same closed bounds in whole pixels: 73,25 still counts as inside,
        // while 74 across or 26 down counts as outside.
        QTest::newRow("last column + 1, last row + 1") << QPoint(73, 25) << false;
        QTest::newRow("origin") << QPoint(0, 0) << false;
        QTest::newRow("left of it") << QPoint(-1, 5) << true;
        QTest::newRow("above it") << QPoint(5, -1) << true;
        QTest::newRow("right of it") << QPoint(74, 5) << true;
        QTest::newRow("below it") << QPoint(5, 26) << true;
    }

    void pollBoundsIncludeTheFarEdges()
    {
        QFETCH(QPoint, pointer);
        QFETCH(bool, outside);
        Host host;
        Qorvancmd& b = *host.button;
        QSignalSpy mouseOut(&b, &Qorvancmd::MouseOut);
        // The move comes first, so the poll is already running when the pointer is placed.
        move(&b, { 5, 5 });
        host.cursor.pos = pointer;
        if (outside) {
            QTRY_COMPARE(mouseOut.count(), 1);
        } else {
            QTest::qWait(40);
            QCOMPARE(mouseOut.count(), 0);
        }
        // The poll stops only once it has found the pointer outside.
        QCOMPARE(timer(b)->isActive(), !outside);
    }

    void buttonsHeldDecideBetweenPressedAndHover_data()
    {
        QTest::addColumn<Qt::MouseButtons>("held");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("event");
        QTest::addColumn<int>("cell");
        // The first number is Qt's button bits (left 1, right 2, middle 4). The second is the
        // modifier bits (shift 1, ctrl 2, alt 4), so middle with shift and ctrl logs "4 3". Only
        // the left button alone gives the pressed cell; left with right shows hover.
        QTest::newRow("none") << Qt::MouseButtons() << Qt::KeyboardModifiers() << "MouseMove 0 0 5 5"
                              << int(Qorvancmd::CellHover);
        QTest::newRow("left") << Qt::MouseButtons(Qt::LeftButton) << Qt::KeyboardModifiers() << "MouseMove 1 0 5 5"
                              << int(Qorvancmd::CellPressed);
        QTest::newRow("left and right") << (Qt::LeftButton | Qt::RightButton) << Qt::KeyboardModifiers()
                                        << "MouseMove 3 0 5 5" << int(Qorvancmd::CellHover);
        QTest::newRow("middle, shift and ctrl")
            << Qt::MouseButtons(Qt::MiddleButton) << (Qt::ShiftModifier | Qt::ControlModifier) << "MouseMove 4 3 5 5"
            << int(Qorvancmd::CellHover);
        QTest::newRow("left with alt") << Qt::MouseButtons(Qt::LeftButton) << Qt::KeyboardModifiers(Qt::AltModifier)
                                       << "MouseMove 1 4 5 5" << int(Qorvancmd::CellPressed);
    }

    void buttonsHeldDecideBetweenPressedAndHover()
    {
        QFETCH(Qt::MouseButtons, held);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, event);
        QFETCH(int, cell);
        Host host;
        Qorvancmd& b = *host.button;
        EventLog log(b);
        move(&b, { 5, 5 }, held, modifiers);
        QCOMPARE(log.take(), QStringList{ event });
        QCOMPARE(b.shownCell(), qint16(cell));
    }

    void hostMayChangeTheButtonInMouseMove()
    {
        Host host;
        Qorvancmd& b = *host.button;
        qint16 forced = 1;
        qint16 seenLater = -1;
        // The first handler overwrites the button value before the control picks its cell.
        connect(&b, &Qorvancmd::MouseMove, &b, [&](qint16& button, qint16&, float&, float&) { button = forced; });
        // A second handler sees the first one's change: both hold the
        // control's own variable.
        connect(&b, &Qorvancmd::MouseMove, &b, [&](qint16& button, qint16&, float&, float&) { seenLater = button; });
        move(&b, { 5, 5 });
        QCOMPARE(seenLater, qint16(1));
        // A forced 1 reads as the left button, so a move with no real button shows the pressed
        // cell.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellPressed));

        forced = 0;
        move(&b, { 5, 5 }, Qt::LeftButton);
        // A forced 0 overrides a real left button, so the cell is hover.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellHover));
    }

    void dragOutsideWithTheLeftButtonHeld()
    {
        Host host;
        Qorvancmd& b = *host.button;
        EventLog log(b);
        QSignalSpy mouseOut(&b, &Qorvancmd::MouseOut);
        press(&b, { 5, 5 });
        // A left press inside shows the pressed cell.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellPressed));
        host.cursor.pos = { 120, 5 };
        move(&b, { 120, 5 }, Qt::LeftButton);
        // The move outside raises no MouseMove, and the pressed cell stays until the poll runs.
        QCOMPARE(log.take(), QStringList{ "MouseDown 1 0 5 5" }); // no MouseMove outside
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellPressed));

        QTRY_COMPARE(mouseOut.count(), 1);
        // The poll raises MouseOut and drops to the normal cell even though the left button is
        // still held.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellNormal));
        // Each further move outside arms the poll again, which reports the
        // pointer gone again.
        move(&b, { 121, 5 }, Qt::LeftButton);
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellNormal));
        QTRY_COMPARE(mouseOut.count(), 2);

        // Letting go out there is no click.
        release(&b, { 121, 5 });
        // Both MouseOuts, then MouseUp with the outside coordinates; there is no Click, because
        // the release was outside.
        QCOMPARE(log.take(), (QStringList{ "MouseOut", "MouseOut", "MouseUp 1 0 121 5" }));
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellNormal));
    }

    void clickRaisesDownUpClickAndEndsOnDefault()
    {
        Host host;
        Qorvancmd& b = *host.button;
        EventLog log(b);
        QList<qint16> cellsSeen; // the look when each event is raised
        auto seen = [&] { cellsSeen << b.shownCell(); };
        connect(&b, &Qorvancmd::MouseDown, &b, seen);
        connect(&b, &Qorvancmd::MouseUp, &b, seen);
        connect(&b, &Qorvancmd::Click, &b, seen);

        // A full press and release at 30,12, inside the 73 by 25 button, with the focus moving to
        // the button as the press arrives.
        QTest::mouseClick(&b, Qt::LeftButton, Qt::NoModifier, QPoint(30, 12));
        QCOMPARE(log.take(), (QStringList{ "MouseDown 1 0 30 12", "MouseUp 1 0 30 12", "Click" }));
        // The focus came with the press (default look), then pressed, then
        // the resting look after MouseUp; the click's look comes last.
        QCOMPARE(cellsSeen, (QList<qint16>{ Qorvancmd::CellDefault, Qorvancmd::CellPressed, Qorvancmd::CellNormal }));
        // Once the Click handlers have returned, the cell ends on default.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDefault));
    }

    void pollRunsWhileTheHostsClickHandlerPumpsEvents()
    {
        Host host;
        Qorvancmd& b = *host.button;
        EventLog log(b);
        connect(&b, &Qorvancmd::Click, &b, [&] {
            // A long command yielding to the event queue, the pointer gone.
            host.cursor.pos = { 300, 5 };
            // The handler waits inside Click for the poll's MouseOut, which can arrive only if the
            // timer keeps firing in this nested event loop.
            QTRY_COMPARE(log.entries.count(QStringLiteral("MouseOut")), 1);
        });
        move(&b, { 5, 5 });
        press(&b, { 5, 5 });
        release(&b, { 5, 5 });
        // MouseOut comes after Click because it was raised while the Click handler was still
        // running.
        QCOMPARE(log.take(),
                 (QStringList{ "MouseMove 0 0 5 5", "MouseDown 1 0 5 5", "MouseUp 1 0 5 5", "Click", "MouseOut" }));
        // The click's own look comes once the handler returns.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDefault));
    }

    void rightButtonAndReleaseOutsideAreNoClick()
    {
        Host host;
        Qorvancmd& b = *host.button;
        QSignalSpy click(&b, &Qorvancmd::Click);
        press(&b, { 5, 5 }, Qt::RightButton);
        // A right press shows the pressed cell too, and its release gives no Click.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellPressed));
        release(&b, { 5, 5 }, Qt::RightButton);
        press(&b, { 5, 5 });
        // A left press released at x 80, beyond the 73 wide button, gives no Click either.
        release(&b, { 80, 5 });
        QCOMPARE(click.count(), 0);
        // Both cases end on the normal cell.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellNormal));
    }

    void captionLabelForwardsWithItsOwnCoordinates()
    {
        Host host({ 73, 25 }, QStringLiteral("Joindre"));
        Qorvancmd& b = *host.button;
        QLabel* lbl = label(b);
        // The label sits inside the face, so 2,3 on the label is a different spot from 2,3 on the
        // surface. The events still report the label's own coordinates.
        QVERIFY(lbl->x() > 2 && lbl->y() > 2);
        EventLog log(b);
        move(lbl, { 2, 3 });
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellHover));
        press(lbl, { 2, 3 });
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellPressed));
        release(lbl, { 2, 3 });
        QCOMPARE(log.take(), (QStringList{ "MouseMove 0 0 2 3", "MouseDown 1 0 2 3", "MouseUp 1 0 2 3", "Click" }));
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDefault));
    }

    void doubleClicksAreIgnored()
    {
        Host host({ 73, 25 }, QStringLiteral("Joindre"));
        Qorvancmd& b = *host.button;
        EventLog log(b);
        move(&b, { 5, 5 });
        log.take();
        sendMouse(&b, QEvent::MouseButtonDblClick, { 5, 5 }, Qt::LeftButton, Qt::LeftButton);
        sendMouse(label(b), QEvent::MouseButtonDblClick, { 2, 2 }, Qt::LeftButton, Qt::LeftButton);
        // Double-click events on the surface or on the label raise nothing and keep the hover
        // cell.
        QCOMPARE(log.take(), QStringList());
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellHover));
        // The release ending a double click is a MouseUp, not a click.
        release(&b, { 5, 5 });
        // The release is logged with the surface's coordinates and produces no Click.
        QCOMPARE(log.take(), QStringList{ "MouseUp 1 0 5 5" });
    }

    void focusShowsDefaultAndLosingItShowsNormal()
    {
        Host host;
        Qorvancmd& b = *host.button;
        b.setState(Default_);
        // With State set to Default_, the default cell becomes the resting look.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDefault));
        b.setFocus();
        // Gaining focus keeps the default cell.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDefault));
        host.other->setFocus();
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellNormal)); // whatever State is
        // Until the next resting look, after the pointer leaves.
        move(&b, { 5, 5 });
        host.cursor.pos = { -5, -5 };
        // When the poll finds the pointer gone, it brings back the resting cell, default again.
        QTRY_COMPARE(b.shownCell(), qint16(Qorvancmd::CellDefault));
    }

    void hostShowingOrResizingBringsBackTheRestingLook_data()
    {
        QTest::addColumn<bool>("resize");
        QTest::newRow("shown again") << false;
        QTest::newRow("resized") << true;
    }

    void hostShowingOrResizingBringsBackTheRestingLook()
    {
        QFETCH(bool, resize);
        Host host;
        Qorvancmd& b = *host.button;
        b.setState(Default_);
        move(&b, { 5, 5 });
        // With default as the resting look, a move first shows hover.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellHover));
        if (resize) {
            b.resize(90, 30);
        } else {
            b.hide();
            b.show();
        }
        // A resize, or a hide followed by a show, paints the resting default cell over the hover
        // cell.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDefault));
    }

    void accessKeyRaisesClickAndKeepsTheLook()
    {
        Host host;
        Qorvancmd& b = *host.button;
        QSignalSpy click(&b, &Qorvancmd::Click);
        move(&b, { 5, 5 });
        b.AccessKeyPress();
        // AccessKeyPress raises Click before it returns and leaves the hover cell as it was.
        QCOMPARE(click.count(), 1);
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellHover));
    }

    void disablingUnderThePointer()
    {
        Host host({ 73, 25 }, QStringLiteral("Joindre"));
        Qorvancmd& b = *host.button;
        EventLog log(b);
        move(&b, { 5, 5 });
        b.setEnabled_(false);
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDisabled));
        // Disabling shows the disabled cell but leaves running the poll that the earlier move
        // started.
        QVERIFY(timer(b)->isActive());
        log.take();

        // A disabled control reacts to no mouse notification, neither on its
        // face nor on its caption: no events, no look, above all no click.
        QWindow* window = host.window.windowHandle();
        for (QWidget* target : { static_cast<QWidget*>(&b), static_cast<QWidget*>(label(b)) }) {
            // Each target is hit both ways: through the window as a real pointer would reach it,
            // and by events sent straight to the widget.
            const QPoint at = target->mapTo(&host.window, QPoint(3, 3));
            QTest::mouseMove(window, at + QPoint(1, 0));
            QTest::mouseMove(window, at);
            QTest::mouseClick(window, Qt::LeftButton, {}, at);
            move(target, { 3, 3 });
            press(target, { 3, 3 });
            release(target, { 3, 3 });
        }
        QCOMPARE(log.take(), QStringList());
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDisabled));

        // The poll armed before still runs and reports the pointer gone.
        host.cursor.pos = { 100, 100 };
        QTRY_COMPARE(log.entries, QStringList{ "MouseOut" });
        // The only event logged is the MouseOut, and the cell stays disabled.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDisabled));
    }

    void keysArePassedOnByReference()
    {
        Host host;
        Qorvancmd& b = *host.button;
        b.setFocus();
        EventLog log(b);
        qint16 seenLater = 0;
        connect(&b, &Qorvancmd::KeyPress, &b, [](qint16& ascii) { ascii = 'Z'; });
        // The first handler rewrites the character to 'Z', and the second sees 'Z' because both
        // get the same variable.
        connect(&b, &Qorvancmd::KeyPress, &b, [&](qint16& ascii) { seenLater = ascii; });
        QTest::keyClick(&b, 'A', Qt::ShiftModifier);
        // QTest presses and releases Shift around the letter.
        QCOMPARE(log.take(),
                 (QStringList{ "KeyDown 16 1", "KeyDown 65 1", "KeyPress 65", "KeyUp 65 1", "KeyUp 16 0" }));
        QCOMPARE(seenLater, qint16('Z'));
        QTest::keyClick(&b, Qt::Key_Left);
        QCOMPARE(log.take(), (QStringList{ "KeyDown 37 0", "KeyUp 37 0" })); // no character, no KeyPress
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDefault));             // these keys paint nothing
    }

    void hostMayDeleteTheButtonInItsHandlers()
    {
        Host host;
        QPointer<Qorvancmd> b = host.button;
        // Deleting the button inside its own Click handler must leave the code that raised the
        // event running normally; the QPointer then reads null.
        connect(b, &Qorvancmd::Click, b, [&] { delete b.data(); });
        press(b, { 5, 5 });
        release(b, { 5, 5 });
        QVERIFY(b.isNull());

        Host second;
        QPointer<Qorvancmd> c = second.button;
        connect(c, &Qorvancmd::MouseOut, c, [&] { delete c.data(); });
        move(c, { 5, 5 });
        second.cursor.pos = { 200, 5 };
        // The same holds when the poll's MouseOut handler deletes the button.
        QTRY_VERIFY(c.isNull());
    }
};

QTEST_MAIN(MouseTrackingTest)
#include "tst_mousetracking.moc"
