// SPDX-License-Identifier: MIT
#pragma once

#include <QSharedDataPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "qvcmd/qvcmd_export.h"

namespace QVcmd {

class PropertyBagData;

// The saved property set of one control instance, kept by its host. Keys are
// matched regardless of letter case and keep the order they were first
// written in; a value equal to its default is never stored, so the set only
// holds what differs from the defaults.
class QVCMD_EXPORT PropertyBag {
public:
    PropertyBag();
    PropertyBag(const PropertyBag& other);
    PropertyBag& operator=(const PropertyBag& other);
    ~PropertyBag();

    // The stored value of key, or defaultValue when the set has none.
    QVariant ReadProperty(const QString& key, const QVariant& defaultValue = {}) const;
    // Stores value under key; a value equal to defaultValue removes the key.
    void WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue = {});

    bool contains(const QString& key) const;
    QStringList keys() const; // in insertion order, spelled as first written
    QVariant value(const QString& key) const;
    // Raw access for hosts that load stored designs: no default involved.
    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    bool isEmpty() const;
    void clear();

private:
    QSharedDataPointer<PropertyBagData> d; // shared until one copy changes
};

} // namespace QVcmd
