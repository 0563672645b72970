// SPDX-License-Identifier: MIT
#include "qvcmd/dllentrypoints.h"

#include "qvcmd/registry.h"

long DllRegisterServer()
{
    return QVcmd::RegisterServer();
}

long DllUnregisterServer()
{
    return QVcmd::UnregisterServer();
}

long DllGetClassObject(const char* classId, const char* interfaceId, void** factoryOut)
{
    return QVcmd::GetClassObject(classId, interfaceId, factoryOut);
}

long DllCanUnloadNow()
{
    return QVcmd::CanUnloadNow();
}
