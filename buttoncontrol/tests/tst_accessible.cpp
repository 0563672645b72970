// SPDX-License-Identifier: MIT
// What a screen reader learns of the button through Qt's accessibility:
// a push button named by its caption, its enabled state, a press action
// that clicks it once.

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QSignalSpy>
#include <QtTest>

#include "testsupport.h"

using namespace testsupport;

class AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void pushButtonNamedByItsCaption()
    {
        Host host({ 73, 25 }, QStringLiteral("Découper"));
        // The interface Qt builds for the button, the same object that every later check in this
        // test queries.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(host.button);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Button);
        // No accessible name has been set yet, so the name comes from the caption.
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Découper"));
        // The caption label is the face's text, not a second object.
        QCOMPARE(a->childCount(), 0);
        QVERIFY(a->state().focusable);
        QVERIFY(!a->state().disabled);

        host.button->setCaption(QStringLiteral("Joindre"));
        // The name is read from the caption on every call, so a new caption shows at once.
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Joindre"));
        host.button->setAccessibleName(QStringLiteral("Joindre les parties"));
        // Once the host sets an accessible name, it takes the place of the caption.
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Joindre les parties"));

        host.button->setEnabled_(false);
        // The disabled state follows setEnabled_ in both directions.
        QVERIFY(a->state().disabled);
        host.button->setEnabled_(true);
        QVERIFY(!a->state().disabled);
    }

    void pressActionClicksOnceAndNeverWhenDisabled()
    {
        Host host({ 73, 25 }, QStringLiteral("Découper"));
        Qorvancmd& b = *host.button;
        QSignalSpy click(&b, &Qorvancmd::Click);
        QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(&b)->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

        actions->doAction(QAccessibleActionInterface::pressAction());
        // The press is queued, so the click arrives only once the event loop runs; QTRY_COMPARE
        // keeps spinning until it does.
        QTRY_COMPARE(click.count(), 1);
        QTest::qWait(20);
        // A further wait checks that one press gives exactly one Click.
        QCOMPARE(click.count(), 1);
        // After the click the button shows the default cell, the look a click leaves.
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDefault));

        b.setEnabled_(false);
        // When disabled, press is no longer listed; calling it anyway raises no Click and the
        // disabled cell stays.
        QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QTest::qWait(20);
        QCOMPARE(click.count(), 1);
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDisabled));
    }
};

QTEST_MAIN(AccessibleTest)
#include "tst_accessible.moc"
