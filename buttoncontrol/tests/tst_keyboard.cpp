// SPDX-License-Identifier: MIT
// Space and Enter click a focused button, as on any desktop: once per
// press, with the pressed look while the key is down, never when the
// button is off; the key events are raised all the same.

#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

#include "testsupport.h"

using namespace testsupport;

namespace {

void sendKey(QWidget* target, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {}, bool autoRepeat = false)
{
    const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QStringLiteral("\r");
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class KeyboardTest : public QObject {
    Q_OBJECT

private slots:
    void clickKeysClickOnceWithThePressedLook_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers()
                               << QStringList{ "KeyDown 32 0", "KeyPress 32", "KeyUp 32 0", "Click" };
        QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers()
                                << QStringList{ "KeyDown 13 0", "KeyPress 13", "KeyUp 13 0", "Click" };
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                      << QStringList{ "KeyDown 13 0", "KeyPress 13", "KeyUp 13 0", "Click" };
        // Shortcuts of the host: no click.
        QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                    << QStringList{ "KeyDown 32 2", "KeyPress 32", "KeyUp 32 2" };
    }

    void clickKeysClickOnceWithThePressedLook()
    {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QStringList, events);
        Host host;
        Qorvancmd& b = *host.button;
        b.setFocus();
        QVERIFY(b.hasFocus());
        EventLog log(b);

        sendKey(&b, QEvent::KeyPress, key, modifiers);
        const bool clicks = events.last() == QLatin1String("Click");
        QCOMPARE(b.shownCell(), qint16(clicks ? Qorvancmd::CellPressed : Qorvancmd::CellDefault));
        // The key repeats while held: still one click.
        sendKey(&b, QEvent::KeyRelease, key, modifiers, true);
        sendKey(&b, QEvent::KeyPress, key, modifiers, true);
        QCOMPARE(b.shownCell(), qint16(clicks ? Qorvancmd::CellPressed : Qorvancmd::CellDefault));
        sendKey(&b, QEvent::KeyRelease, key, modifiers);

        QStringList expected = events;
        // The repeat's own events come between, as the platform sends them.
        expected.insert(2, events.at(2));
        expected.insert(3, events.at(0));
        expected.insert(4, events.at(1));
        QCOMPARE(log.take(), expected);
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDefault));
    }

    void neverWhenDisabledOrWhenTheKeyLeft()
    {
        Host host;
        Qorvancmd& b = *host.button;
        QSignalSpy click(&b, &Qorvancmd::Click);

        // Switched off while the key is down.
        b.setFocus();
        sendKey(&b, QEvent::KeyPress, Qt::Key_Space);
        b.setEnabled_(false);
        sendKey(&b, QEvent::KeyRelease, Qt::Key_Space);
        QCOMPARE(click.count(), 0);
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDisabled));

        // Off from the start: a key sent to it anyway does nothing.
        sendKey(&b, QEvent::KeyPress, Qt::Key_Return);
        sendKey(&b, QEvent::KeyRelease, Qt::Key_Return);
        QCOMPARE(click.count(), 0);
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDisabled));

        // The focus moved on before the key came up.
        b.setEnabled_(true);
        b.setFocus();
        sendKey(&b, QEvent::KeyPress, Qt::Key_Space);
        host.other->setFocus();
        sendKey(&b, QEvent::KeyRelease, Qt::Key_Space);
        QCOMPARE(click.count(), 0);

        // A release without its press (the key went down elsewhere).
        b.setFocus();
        sendKey(&b, QEvent::KeyRelease, Qt::Key_Return);
        QCOMPARE(click.count(), 0);
        QTest::keyClick(&b, Qt::Key_Space);
        QCOMPARE(click.count(), 1);
    }

    void tabThenSpaceClicksThroughTheWindow()
    {
        Host host;
        Qorvancmd& b = *host.button;
        QSignalSpy click(&b, &Qorvancmd::Click);
        QTest::keyClick(host.other, Qt::Key_Tab);
        QVERIFY(b.hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QCOMPARE(click.count(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(click.count(), 2);
    }
};

QTEST_MAIN(KeyboardTest)
#include "tst_keyboard.moc"
