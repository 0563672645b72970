// SPDX-License-Identifier: MIT
#include "qvcmd/propertybag.h"

#include <QList>
#include <QPair>

namespace QVcmd {

// Entries are kept in insertion order and searched one by one, so lookups cost time in proportion
// to the number of keys.
class PropertyBagData : public QSharedData {
public:
    qsizetype indexOf(const QString& key) const
    {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // "State", "STATE" and "state" all find the same entry.
            if (entries[i].first.compare(key, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    }

    QList<QPair<QString, QVariant>> entries;
};

PropertyBag::PropertyBag()
    : d(new PropertyBagData)
{
}
// Copies share one PropertyBagData; the first non-const use of d in a write detaches it, so
// changing a copy leaves the others unchanged.
PropertyBag::PropertyBag(const PropertyBag& other) = default;
PropertyBag& PropertyBag::operator=(const PropertyBag& other) = default;
PropertyBag::~PropertyBag() = default;

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& defaultValue) const
{
    const qsizetype i = d->indexOf(key);
    // The stored value is returned as it is, even when it is itself an invalid QVariant.
    return i < 0 ? defaultValue : d->entries[i].second;
}

// WriteProperty("Enabled", true, true) removes any stored Enabled; with the default argument,
// writing an invalid QVariant removes the key.
void PropertyBag::WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue)
{
    if (value == defaultValue)
        remove(key);
    else
        setValue(key, value);
}

bool PropertyBag::contains(const QString& key) const
{
    return d->indexOf(key) >= 0;
}

QStringList PropertyBag::keys() const
{
    QStringList result;
    result.reserve(d->entries.size());
    for (const auto& entry : d->entries)
        result << entry.first;
    return result;
}

QVariant PropertyBag::value(const QString& key) const
{
    return ReadProperty(key, QVariant());
}

// An existing key keeps its first spelling and position: setValue("caption", v) after "Caption"
// still lists "Caption", with v as its value.
void PropertyBag::setValue(const QString& key, const QVariant& value)
{
    const qsizetype i = d->indexOf(key);
    if (i < 0)
        d->entries.append({ key, value });
    else
        d->entries[i].second = value;
}

void PropertyBag::remove(const QString& key)
{
    const qsizetype i = d->indexOf(key);
    if (i >= 0)
        d->entries.removeAt(i);
}

bool PropertyBag::isEmpty() const
{
    return d->entries.isEmpty();
}

// Goes through a non-const d, so a shared copy is detached first and keeps its entries.
void PropertyBag::clear()
{
    d->entries.clear();
}

} // namespace QVcmd
