// SPDX-License-Identifier: MIT
// The button's properties, their saving in the host's property set, its life
// cycle with a host, and its creation by class through the registry.

#include <QLabel>
#include <QUuid>
#include <QtTest>

#include <functional>

#include "qvcmd/propertybag.h"
#include "qvcmd/registry.h"
#include "testsupport.h"

using namespace testsupport;

namespace {

QLabel* label(Qorvancmd& b)
{
    // Looks up the caption child by its object name "lbl"; the tests expect the button to own a
    // QLabel with that name.
    return b.findChild<QLabel*>(QStringLiteral("lbl"));
}

QColor captionColour(Qorvancmd& b)
{
    // Reads the caption colour from the label's WindowText palette role, which is what changes
    // when the button is enabled or disabled.
    return label(b)->palette().color(QPalette::WindowText);
}

// A site that also lets a test look at the control while it is notified.
class WatchingSite final : public ControlSite {
public:
    QString name = QStringLiteral("Joindre");
    QFont font{ QStringLiteral("DejaVu Sans"), 9 };
    // An optional hook that propertyChanged calls while a setter is still running, so a test can
    // inspect the control at that moment. It stays empty until a test installs it.
    std::function<void(const QString&)> onChange;

    // InitProperties takes the caption from this name and the font from ambientFont below.
    QString displayName() const override { return name; }
    QFont ambientFont() const override { return font; }
    void propertyChanged(const QString& property) override
    {
        if (onChange)
            onChange(property);
    }
};

} // namespace

class PropertiesTest : public QObject {
    Q_OBJECT

private slots:
    void propertyBagMatchesKeysInAnyCaseAndLeavesOutDefaults()
    {
        PropertyBag bag;
        // setValue stores a value raw, while WriteProperty drops any value equal to its default.
        // Writing State 0 against a default of 0 therefore leaves no key.
        bag.setValue(QStringLiteral("_extentx"), 1931);
        bag.WriteProperty(QStringLiteral("Caption"), QStringLiteral("Découper"), QStringLiteral("Dererezi"));
        bag.WriteProperty(QStringLiteral("State"), 0, 0);
        QCOMPARE(bag.keys(), (QStringList{ "_extentx", "Caption" }));
        QCOMPARE(bag.ReadProperty(QStringLiteral("CAPTION"), QString()).toString(), QStringLiteral("Découper"));
        // Lookup ignores case, and the fallback (here 7) is returned when the key is missing.
        QCOMPARE(bag.ReadProperty(QStringLiteral("state"), 7).toInt(), 7);

        // Written again in another case: same entry, same place.
        bag.WriteProperty(QStringLiteral("caption"), QStringLiteral("Couper"), QStringLiteral("Dererezi"));
        // Rewriting the entry under a different case keeps the spelling and position of its first
        // write.
        QCOMPARE(bag.keys(), (QStringList{ "_extentx", "Caption" }));
        QCOMPARE(bag.value(QStringLiteral("Caption")).toString(), QStringLiteral("Couper"));
        // Written back to its default: gone.
        bag.WriteProperty(QStringLiteral("CAPTION"), QStringLiteral("Dererezi"), QStringLiteral("Dererezi"));
        QVERIFY(!bag.contains(QStringLiteral("caption")));
        QCOMPARE(bag.keys(), QStringList{ "_extentx" });
    }

    void newInstanceTakesTheHostsNameAndFont()
    {
        FakeSite site(QStringLiteral("Joindre"));
        Qorvancmd b;
        // Before a site is attached, the caption is the button's own design caption.
        QCOMPARE(b.Caption(), QStringLiteral("QVCmd")); // design caption
        b.setSite(&site);
        b.InitProperties();
        QCOMPARE(b.Caption(), QStringLiteral("Joindre"));
        QVERIFY(b.Enabled());
        QCOMPARE(b.Font(), site.font);
        QCOMPARE(b.State(), qint32(Normal_));
        // InitProperties notifies Enabled, Caption and Font in that order; State is not reported.
        QCOMPARE(site.changes, (QStringList{ "Enabled", "Caption", "Font" }));
        QCOMPARE(captionColour(b), QColor(Qt::black));

        PropertyBag bag;
        b.WriteProperties(bag);
        // WriteProperties skips each property that equals its default, so a freshly initialised
        // button writes nothing. Loading this empty bag then falls back to the site's name and
        // font.
        QVERIFY(bag.isEmpty()); // everything equals its default

        Qorvancmd loaded;
        loaded.setSite(&site);
        loaded.ReadProperties(bag);
        QCOMPARE(loaded.Caption(), QStringLiteral("Joindre"));
        QCOMPARE(loaded.Font(), site.font);
        QVERIFY(loaded.Enabled());
    }

    void loadsAStoredDesignWithLowerCaseKeys()
    {
        FakeSite site(QStringLiteral("Dererezi"));
        const QFont verdana(QStringLiteral("Verdana"), 8);
        PropertyBag design;
        design.setValue(QStringLiteral("_extentx"), 1931);
        design.setValue(QStringLiteral("_extenty"), 661);
        design.setValue(QStringLiteral("caption"), QStringLiteral("Découper"));
        design.setValue(QStringLiteral("font"), verdana);
        Qorvancmd b;
        b.setSite(&site);
        b.ReadProperties(design);
        QCOMPARE(b.Caption(), QStringLiteral("Découper"));
        QCOMPARE(b.Font(), verdana);
        QCOMPARE(label(b)->font(), verdana);

        PropertyBag saved;
        b.WriteProperties(saved);
        // The extent keys are not button properties, so saving writes back only Caption and Font,
        // spelled in the button's own case.
        QCOMPARE(saved.keys(), (QStringList{ "Caption", "Font" }));
    }

    void savedValuesMayBeText()
    {
        FakeSite site(QStringLiteral("Joindre"));
        const QFont verdana(QStringLiteral("Verdana"), 8);
        PropertyBag design;
        // Text values are converted on load: "1" becomes State 1 (Default_), "False" becomes
        // false, and the font is parsed from its QFont::toString form.
        design.setValue(QStringLiteral("State"), QStringLiteral("1"));
        design.setValue(QStringLiteral("Enabled"), QStringLiteral("False"));
        design.setValue(QStringLiteral("Font"), verdana.toString());
        Qorvancmd b;
        b.setSite(&site);
        b.ReadProperties(design);
        QCOMPARE(b.State(), qint32(Default_));
        QVERIFY(!b.Enabled());
        QCOMPARE(b.Font(), verdana);

        // Nonsense falls back to the defaults instead of a wrong value.
        design.setValue(QStringLiteral("State"), QStringLiteral("défaut"));
        design.setValue(QStringLiteral("Font"), 42);
        // "défaut" is not a number and 42 is not a font, so State returns to Normal_ and Font to
        // the site's ambient font.
        b.ReadProperties(design);
        QCOMPARE(b.State(), qint32(Normal_));
        QCOMPARE(b.Font(), site.font);
    }

    void defaultStateSurvivesSaveAndLoad()
    {
        FakeSite site(QStringLiteral("Joindre"));
        Qorvancmd b;
        b.setSite(&site);
        b.InitProperties();
        b.setState(Default_);
        PropertyBag bag;
        b.WriteProperties(bag);
        // After InitProperties only State differs from its default, so it is the only key, stored
        // as the integer 1.
        QCOMPARE(bag.keys(), QStringList{ "State" });
        QCOMPARE(bag.value(QStringLiteral("State")).toInt(), 1);

        Qorvancmd loaded;
        loaded.setSite(&site);
        loaded.ReadProperties(bag);
        QCOMPARE(loaded.State(), qint32(Default_));
        QCOMPARE(loaded.shownCell(), qint16(Qorvancmd::CellDefault));
    }

    void stateOutsideTheEnumerationKeepsTheRestingCell()
    {
        FakeSite site(QStringLiteral("Joindre"));
        Qorvancmd fresh;
        fresh.setSite(&site);
        // State accepts 7 even though it is outside the enumeration. The value is stored and saved
        // as given, but the shown cell stays where it was, which is Normal for a fresh button.
        fresh.setState(7);
        QCOMPARE(fresh.State(), 7);
        QCOMPARE(fresh.property("State").toInt(), 7);
        QCOMPARE(fresh.shownCell(), qint16(Qorvancmd::CellNormal));
        PropertyBag bag;
        fresh.WriteProperties(bag);
        QCOMPARE(bag.value(QStringLiteral("State")).toInt(), 7);
        fresh.setState(5);
        QCOMPARE(fresh.shownCell(), qint16(Qorvancmd::CellNormal));

        Qorvancmd wasDefault;
        wasDefault.setState(Default_);
        // An out-of-range value arriving through the Qt property keeps the Default cell that the
        // earlier setState chose.
        wasDefault.setProperty("State", 5);
        QCOMPARE(wasDefault.State(), 5);
        QCOMPARE(wasDefault.shownCell(), qint16(Qorvancmd::CellDefault));
        // wasDefault has no site, so both recorded changes come from the two setState calls on
        // fresh.
        QCOMPARE(site.changes, (QStringList{ "State", "State" }));
    }

    void enabledSetterStepsRunInOrderByPropertyAndByCall()
    {
        WatchingSite site;
        Qorvancmd b;
        b.setSite(&site);
        b.InitProperties();
        b.setState(Default_);
        QStringList seen;
        // Records the property name, the Enabled flag and the shown cell at notification time.
        // "Enabled 0 4" shows the flag already false while the cell is still Default (4).
        site.onChange = [&](const QString& name) {
            // Notified after the flag changed and before the look follows it.
            seen << QStringLiteral("%1 %2 %3").arg(name).arg(b.Enabled()).arg(b.shownCell());
        };

        // setProperty succeeds because Enabled is a declared Qt property. It runs the same setter,
        // which also turns QWidget's own enabled state off.
        QVERIFY(b.setProperty("Enabled", false));
        QCOMPARE(seen, QStringList{ "Enabled 0 4" });
        QVERIFY(!b.Enabled());
        QVERIFY(!b.isEnabled());
        QCOMPARE(b.property("Enabled"), QVariant(false));
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDisabled));
        QCOMPARE(captionColour(b), QColor(161, 161, 146));
        QCOMPARE(captionColour(b).rgb() & 0xFFFFFF, QRgb(0xA1A192)); // 0x92A1A1 with red in the low byte

        b.setEnabled_(true);
        // Re-enabling brings back the Default cell rather than Normal because State is still
        // Default_. At the moment of notification the cell was still Disabled (2).
        QCOMPARE(seen, (QStringList{ "Enabled 0 4", "Enabled 1 2" }));
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDefault));
        QCOMPARE(captionColour(b), QColor(Qt::black));

        PropertyBag bag;
        b.setEnabled_(false);
        b.WriteProperties(bag);
        QCOMPARE(bag.value(QStringLiteral("Enabled")), QVariant(false));
    }

    // What each setter has done by the time the host hears of the change,
    // and what it does after: State and Caption and Font are in place
    // before the notification; the look follows State only afterwards, while
    // Caption and Font have re-centred the caption before it.
    void settersNotifyAfterStoringAndInTheirOrder()
    {
        WatchingSite site;
        Qorvancmd b;
        b.resize(73, 25);
        b.setSite(&site);
        b.InitProperties();
        QLabel* lbl = label(b);
        auto centred = [&] {
            const QRect g = lbl->geometry();
            // right() + 1 equals left() + width(), so this measures the margins the same way the
            // painting test does.
            return qAbs(g.left() - (73 - g.right() - 1)) <= 1 && qAbs(g.top() - (25 - g.bottom() - 1)) <= 1;
        };
        QStringList seen;
        site.onChange = [&](const QString& name) {
            seen << QStringLiteral("%1 state=%2 cell=%3 text=%4 font=%5 centred=%6")
                        .arg(name)
                        .arg(b.State())
                        .arg(b.shownCell())
                        .arg(lbl->text())
                        .arg(lbl->font().pointSize())
                        .arg(centred());
        };
        b.setState(Default_);
        b.setCaption(QStringLiteral("Découper un fichier"));
        b.setFont_(QFont(QStringLiteral("DejaVu Sans"), 14));
        // Each line traces one setter. When the State notification arrives the cell is still 0,
        // and it becomes 4 afterwards. When the Caption and Font notifications arrive, the new
        // text and the 14-point size are already in place and the label is centred.
        QCOMPARE(seen,
                 (QStringList{
                     "State state=1 cell=0 text=Joindre font=9 centred=1",
                     "Caption state=1 cell=4 text=Découper un fichier font=9 centred=1",
                     "Font state=1 cell=4 text=Découper un fichier font=14 centred=1",
                 }));
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDefault));
    }

    void savesAndLoadsTheFourKeysInOrder()
    {
        FakeSite site(QStringLiteral("Joindre"));
        const QFont verdana(QStringLiteral("Verdana"), 8);
        Qorvancmd b;
        b.setSite(&site);
        b.InitProperties();
        b.setState(7);
        b.setEnabled_(false);
        b.setCaption(QStringLiteral("Découper"));
        b.setFont_(verdana);
        PropertyBag bag;
        b.WriteProperties(bag);
        // The keys appear in the order WriteProperties writes them, and all four differ from their
        // defaults.
        QCOMPARE(bag.keys(), (QStringList{ "State", "Enabled", "Caption", "Font" }));

        // Loading sets State quietly, then Enabled, Caption and Font through
        // their setters, in that order.
        FakeSite other(QStringLiteral("Joindre"));
        Qorvancmd loaded;
        loaded.setSite(&other);
        loaded.ReadProperties(bag);
        // A separate site keeps this list free of the first button's changes. State is loaded
        // without notification, so only three entries appear.
        QCOMPARE(other.changes, (QStringList{ "Enabled", "Caption", "Font" }));
        QCOMPARE(loaded.State(), 7);
        QVERIFY(!loaded.Enabled());
        QCOMPARE(loaded.Caption(), QStringLiteral("Découper"));
        QCOMPARE(loaded.Font(), verdana);
        // Disabled takes precedence over State 7 in choosing the shown cell.
        QCOMPARE(loaded.shownCell(), qint16(Qorvancmd::CellDisabled));
        QCOMPARE(captionColour(loaded), QColor(161, 161, 146));
    }

    void plainSetEnabledStillUpdatesTheLook()
    {
        FakeSite site(QStringLiteral("Joindre"));
        Qorvancmd b;
        b.setSite(&site);
        b.InitProperties();
        site.changes.clear();
        // Plain QWidget::setEnabled still switches the cell and the caption colour, but the site
        // hears of nothing, as the empty list confirms.
        b.setEnabled(false);
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellDisabled));
        QCOMPARE(captionColour(b), QColor(161, 161, 146));
        b.setEnabled(true);
        QCOMPARE(b.shownCell(), qint16(Qorvancmd::CellNormal));
        QCOMPARE(captionColour(b), QColor(Qt::black));
        QVERIFY(site.changes.isEmpty());
    }

    void fontGoesToFaceAndCaption()
    {
        FakeSite site(QStringLiteral("Joindre"));
        Qorvancmd b;
        b.setSite(&site);
        const QFont bold(QStringLiteral("DejaVu Sans"), 11, QFont::Bold);
        // InitProperties is not called here, so the only change recorded is the font itself. It
        // reaches Font(), the widget font and the label.
        QVERIFY(b.setProperty("Font", bold));
        QCOMPARE(b.Font(), bold);
        QCOMPARE(b.font(), bold);
        QCOMPARE(label(b)->font(), bold);
        QCOMPARE(site.changes, QStringList{ "Font" });

        b.setCaption(QStringLiteral("Découper"));
        QCOMPARE(b.property("Caption").toString(), QStringLiteral("Découper"));
        QCOMPARE(label(b)->text(), QStringLiteral("Découper"));
        QCOMPARE(site.changes, (QStringList{ "Font", "Caption" }));
    }

    void identifiersAreDistinctWellFormedIds()
    {
        const QList<const char*> ids{ QVcmd::kClassId,     QVcmd::kInterfaceId, QVcmd::kEventsId,
                                      QVcmd::kStateEnumId, QVcmd::kTypeLibId,   QVcmd::kClassFactoryId };
        QSet<QUuid> seen;
        for (const char* id : ids) {
            // fromString yields a null QUuid for malformed text, so a non-null result shows each
            // string is well formed. A set as large as the list shows all six are distinct.
            const QUuid uuid = QUuid::fromString(QLatin1String(id));
            QVERIFY2(!uuid.isNull(), id);
            seen.insert(uuid);
        }
        QCOMPARE(seen.size(), ids.size());
        QCOMPARE(QLatin1String(QVcmd::kProgId), QLatin1String("Projet1.Qorvancmd"));
        QCOMPARE(QVcmd::kTypeLibMajor * 10 + QVcmd::kTypeLibMinor, 30);
    }

    void createsInstancesByClassThroughTheRegistry()
    {
        // Before RegisterServer, neither creation by ProgId nor lookup of the class id finds the
        // class.
        QCOMPARE(QVcmd::CreateControl(QString::fromLatin1(QVcmd::kProgId), nullptr), nullptr);
        QVERIFY(QVcmd::ClassIdFromProgId(QString::fromLatin1(QVcmd::kProgId)).isEmpty());

        QCOMPARE(QVcmd::RegisterServer(), QVcmd::kOk);
        // The ProgId lookup ignores case.
        QCOMPARE(QVcmd::ClassIdFromProgId(QStringLiteral("projet1.QORVANCMD")), QString::fromLatin1(QVcmd::kClassId));
        QWidget form;
        QWidget* byProgId = QVcmd::CreateControl(QStringLiteral("Projet1.Qorvancmd"), &form);
        QVERIFY(qobject_cast<Qorvancmd*>(byProgId));
        QCOMPARE(byProgId->parentWidget(), &form);
        // A lower-case class id is also accepted, and the created widget is given the form as its
        // parent.
        QWidget* byClassId = QVcmd::CreateControl(QString::fromLatin1(QVcmd::kClassId).toLower(), &form);
        QVERIFY(qobject_cast<Qorvancmd*>(byClassId));
        QCOMPARE(QVcmd::CreateControl(QStringLiteral("Projet1.Autre"), &form), nullptr);

        // CanUnloadNow answers kFalse while any created instance is alive, and kOk only once both
        // have been deleted.
        QCOMPARE(QVcmd::CanUnloadNow(), QVcmd::kFalse);
        delete byProgId;
        QCOMPARE(QVcmd::CanUnloadNow(), QVcmd::kFalse);
        delete byClassId;
        QCOMPARE(QVcmd::CanUnloadNow(), QVcmd::kOk);

        QCOMPARE(QVcmd::UnregisterServer(), QVcmd::kOk);
        // After unregistering, creation by ProgId fails again.
        QCOMPARE(QVcmd::CreateControl(QString::fromLatin1(QVcmd::kProgId), &form), nullptr);
    }

    void classObjectChecksItsArguments()
    {
        // The out pointer is preset to a non-null value so the test can see that a failing call
        // writes nullptr into it.
        void* factory = reinterpret_cast<void*>(1);
        QCOMPARE(QVcmd::GetClassObject(QVcmd::kInterfaceId, nullptr, &factory), QVcmd::kClassNotAvailable);
        QCOMPARE(factory, nullptr);
        QCOMPARE(QVcmd::GetClassObject(nullptr, nullptr, &factory), QVcmd::kClassNotAvailable);
        // The right class with an interface other than the factory's gives kNoInterface; a null
        // out pointer gives kInvalidPointer.
        QCOMPARE(QVcmd::GetClassObject(QVcmd::kClassId, QVcmd::kEventsId, &factory), QVcmd::kNoInterface);
        QCOMPARE(QVcmd::GetClassObject(QVcmd::kClassId, nullptr, nullptr), QVcmd::kInvalidPointer);

        QCOMPARE(QVcmd::GetClassObject(QVcmd::kClassId, QVcmd::kClassFactoryId, &factory), QVcmd::kOk);
        // With a null parent the new widget has no owner, so unique_ptr deletes it at the end of
        // the test.
        std::unique_ptr<QWidget> made(static_cast<QVcmd::ClassFactory*>(factory)->CreateInstance(nullptr));
        QVERIFY(qobject_cast<Qorvancmd*>(made.get()));
    }
};

QTEST_MAIN(PropertiesTest)
#include "tst_properties.moc"
