#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "qvcmd/qvcmd_export.h"

// The saved property set of one control instance, kept by its host. Keys are
// matched regardless of letter case and keep the order they were first
// written in; a value equal to its default is never stored, so the set only
// holds what differs from the defaults.
class QVCMD_EXPORT PropertyBag {
public:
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
    qsizetype indexOf(const QString& key) const;

    QList<QPair<QString, QVariant>> entries_;
};
