#pragma once

#include <QString>

#include "qvcmd/qvcmd_export.h"

class QWidget;

// A small in-process class registry. The library's four entry points
// register its class under kProgId and kClassId, remove it, hand out its
// class object and tell whether the library is still in use. Use from the
// user-interface thread only. The Windows build also exports them under
// the system's names (qvcmd/dllentrypoints.h).

namespace QVcmd {

QVCMD_EXPORT long RegisterServer();
QVCMD_EXPORT long UnregisterServer();
// classId: kClassId; interfaceId: kClassFactoryId or null. On success
// *factoryOut is a QVcmd::ClassFactory* owned by the library.
QVCMD_EXPORT long GetClassObject(const char* classId, const char* interfaceId, void** factoryOut);
// kOk when no instance of the class is alive, otherwise kFalse.
QVCMD_EXPORT long CanUnloadNow();

// Result codes of the entry points.
inline constexpr long kOk = 0;
inline constexpr long kFalse = 1;
inline constexpr long kNoInterface = -2147467262L;       // 0x80004002
inline constexpr long kInvalidPointer = -2147467261L;    // 0x80004003
inline constexpr long kClassNotAvailable = -2147221231L; // 0x80040111

class QVCMD_EXPORT ClassFactory {
public:
    virtual ~ClassFactory();
    virtual QWidget* CreateInstance(QWidget* parent) = 0;
};

// Class identifier registered for progId (letter case ignored), or an
// empty string when nothing is registered under it.
QVCMD_EXPORT QString ClassIdFromProgId(const QString& progId);
// Convenience for hosts: resolves a registered programmatic identifier or
// class identifier, asks the class object for a new instance and returns it
// (nullptr when the class is not registered).
QVCMD_EXPORT QWidget* CreateControl(const QString& progIdOrClassId, QWidget* parent);

} // namespace QVcmd
