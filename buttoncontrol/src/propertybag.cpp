#include "qvcmd/propertybag.h"

QVariant PropertyBag::ReadProperty(const QString& key, const QVariant& defaultValue) const
{
    const qsizetype i = indexOf(key);
    return i < 0 ? defaultValue : entries_[i].second;
}

void PropertyBag::WriteProperty(const QString& key, const QVariant& value, const QVariant& defaultValue)
{
    if (value == defaultValue)
        remove(key);
    else
        setValue(key, value);
}

bool PropertyBag::contains(const QString& key) const
{
    return indexOf(key) >= 0;
}

QStringList PropertyBag::keys() const
{
    QStringList result;
    result.reserve(entries_.size());
    for (const auto& entry : entries_)
        result << entry.first;
    return result;
}

QVariant PropertyBag::value(const QString& key) const
{
    return ReadProperty(key, QVariant());
}

void PropertyBag::setValue(const QString& key, const QVariant& value)
{
    const qsizetype i = indexOf(key);
    if (i < 0)
        entries_.append({key, value});
    else
        entries_[i].second = value;
}

void PropertyBag::remove(const QString& key)
{
    const qsizetype i = indexOf(key);
    if (i >= 0)
        entries_.removeAt(i);
}

bool PropertyBag::isEmpty() const
{
    return entries_.isEmpty();
}

void PropertyBag::clear()
{
    entries_.clear();
}

qsizetype PropertyBag::indexOf(const QString& key) const
{
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}
