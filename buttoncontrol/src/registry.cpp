/*
 * Keeps an in-process table from prog id to class id and from class id to type library, filled by
 * RegisterServer and emptied by UnregisterServer. It also hands out one shared factory that builds
 * Qorvancmd widgets. CreateControl resolves a prog id through the table, or accepts a class id
 * that is already registered, then asks GetClassObject for the factory and calls CreateInstance.
 * GetClassObject checks only against kClassId, not the table. CanUnloadNow depends on ServerLock's
 * count alone.
 */
#include "qvcmd/registry.h"

#include <QMap>

#include "qvcmd/identity.h"
#include "qvcmd/qorvancmd.h"
#include "serverlock.h"

namespace QVcmd {

ClassFactory::~ClassFactory() = default;

namespace {

class QorvancmdFactory final : public ClassFactory {
public:
    QWidget* CreateInstance(QWidget* parent) override { return new Qorvancmd(parent); }
};

QorvancmdFactory& qorvancmdFactory()
{
    static QorvancmdFactory factory;
    return factory;
}

// Identifiers are compared without regard to letter case, so both maps are
// keyed by the upper-case spelling.
struct Registry {
    QMap<QString, QString> classIdByProgId;
    QMap<QString, QString> typeLibByClassId;
};

Registry& registry()
{
    static Registry r;
    return r;
}

bool sameId(const char* a, const char* b)
{
    return a && QString::fromLatin1(a).compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

QString ClassIdFromProgId(const QString& progId)
{
    return registry().classIdByProgId.value(progId.toUpper());
}

QWidget* CreateControl(const QString& progIdOrClassId, QWidget* parent)
{
    QString classId = ClassIdFromProgId(progIdOrClassId);
    // A class id passed directly is accepted only if it was registered. It is kept in the caller's
    // spelling, which GetClassObject compares without regard to case.
    if (classId.isEmpty() && registry().typeLibByClassId.contains(progIdOrClassId.toUpper()))
        classId = progIdOrClassId;
    if (classId.isEmpty())
        return nullptr;
    void* object = nullptr;
    if (GetClassObject(classId.toLatin1().constData(), kClassFactoryId, &object) != kOk)
        return nullptr;
    // GetClassObject stored a ClassFactory pointer in the void pointer, so this cast undoes that
    // one.
    return static_cast<ClassFactory*>(object)->CreateInstance(parent);
}

long RegisterServer()
{
    registry().classIdByProgId.insert(QString::fromLatin1(kProgId).toUpper(), QString::fromLatin1(kClassId));
    registry().typeLibByClassId.insert(QString::fromLatin1(kClassId).toUpper(), QString::fromLatin1(kTypeLibId));
    return kOk;
}

long UnregisterServer()
{
    registry().classIdByProgId.remove(QString::fromLatin1(kProgId).toUpper());
    registry().typeLibByClassId.remove(QString::fromLatin1(kClassId).toUpper());
    return kOk;
}

long GetClassObject(const char* classId, const char* interfaceId, void** factoryOut)
{
    if (!factoryOut)
        return kInvalidPointer;
    *factoryOut = nullptr;
    if (!sameId(classId, kClassId))
        return kClassNotAvailable;
    // A null interface id is let through and treated as a request for the factory.
    if (interfaceId && !sameId(interfaceId, kClassFactoryId))
        return kNoInterface;
    *factoryOut = static_cast<ClassFactory*>(&qorvancmdFactory());
    return kOk;
}

long CanUnloadNow()
{
    return ServerLock::count() == 0 ? kOk : kFalse;
}

} // namespace QVcmd
