// SPDX-License-Identifier: MIT
#include "look/controlloader.h"

#include <qvcmd/identity.h>
#include <qvcmd/qorvancmd.h>
#include <qvcmd/registry.h>

#include <QFont>
#include <QVariant>
#include <QWidget>

#include <cmath>
#include <stdexcept>

using QVcmd::PropertyBag;
using QVcmd::Qorvancmd;

namespace {
// Marks the dynamic properties that belong to the saved set; what follows the prefix is the key.
const QByteArray kBagPrefix = "bag:";
}

// Rounds to the nearest pixel: 2540 hundredths of a millimetre make an inch of 96 pixels, so 2646
// gives 100.
int ControlLoader::himetricToPixels(int himetric)
{
    return int(std::lround(himetric * 96.0 / 2540.0));
}

PropertyBag ControlLoader::savedProperties(const QWidget& placeholder)
{
    PropertyBag bag;
    for (const QByteArray& name : placeholder.dynamicPropertyNames()) {
        if (!name.startsWith(kBagPrefix))
            continue;
        // A property "bag:Caption", for example, is stored under the key "Caption".
        const QString key = QString::fromUtf8(name.mid(kBagPrefix.size()));
        QVariant value = placeholder.property(name);
        if (key.compare(QLatin1String("font"), Qt::CaseInsensitive) == 0) {
            QFont font;
            font.fromString(value.toString());
            value = font;
        }
        bag.setValue(key, value);
    }
    return bag;
}

QString ControlLoader::checkIdentity(const QWidget& placeholder)
{
    const struct {
        const char* property;
        const char* expected;
        const char* what;
    } checks[] = {
        { "classId", QVcmd::kClassId, "identifiant de classe" },
        { "interfaceId", QVcmd::kInterfaceId, "identifiant d'interface" },
        { "eventsId", QVcmd::kEventsId, "identifiant d'interface d'événements" },
    };
    // The checks run in the order class, interface, events, and only the first mismatch is
    // reported; letter case is ignored, and a missing property reads as empty and shows as
    // "(aucun)".
    for (const auto& check : checks) {
        const QString recorded = placeholder.property(check.property).toString();
        if (recorded.compare(QLatin1String(check.expected), Qt::CaseInsensitive) != 0) {
            return QStringLiteral("Le contrôle « %1 » ne correspond pas à la bibliothèque QVcmd installée : "
                                  "%2 enregistré %3, attendu %4.")
                .arg(placeholder.objectName(), QString::fromLatin1(check.what),
                     recorded.isEmpty() ? QStringLiteral("(aucun)") : recorded, QString::fromLatin1(check.expected));
        }
    }
    return {};
}

Qorvancmd* ControlLoader::load(QWidget* placeholder, QVcmd::ControlSite* site)
{
    // The identity is checked before anything is created, so on a mismatch the placeholder stays
    // as it was.
    const QString mismatch = checkIdentity(*placeholder);
    if (!mismatch.isEmpty())
        throw std::runtime_error(mismatch.toStdString());

    QVcmd::RegisterServer();
    QWidget* parent = placeholder->parentWidget();
    const QString progId = placeholder->property("progId").toString();
    // The control is created under the placeholder's own parent; a null result, or one that is not
    // a Qorvancmd, throws and leaves the placeholder in place.
    auto* control = qobject_cast<Qorvancmd*>(QVcmd::CreateControl(progId, parent));
    if (!control) {
        throw std::runtime_error(
            QStringLiteral("La classe « %1 » du contrôle « %2 » est introuvable dans la bibliothèque QVcmd.")
                .arg(progId, placeholder->objectName())
                .toStdString());
    }
    // The site is attached before the saved set is read. The position comes from the placeholder
    // and the size from "_extentx" and "_extenty" in the set; a missing extent gives a width or
    // height of 0.
    const PropertyBag bag = savedProperties(*placeholder);
    control->setObjectName(placeholder->objectName());
    control->setSite(site);
    control->ReadProperties(bag);
    control->setGeometry(placeholder->x(), placeholder->y(),
                         himetricToPixels(bag.ReadProperty(QStringLiteral("_extentx"), 0).toInt()),
                         himetricToPixels(bag.ReadProperty(QStringLiteral("_extenty"), 0).toInt()));
    // The new control takes the placeholder's place in the stacking order.
    control->stackUnder(placeholder);
    // The placeholder is deleted only after stackUnder() has used it as the reference; the
    // caller's pointer to it is dangling from here on.
    delete placeholder;
    control->show();
    return control;
}
