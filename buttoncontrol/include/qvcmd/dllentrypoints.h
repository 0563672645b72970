// SPDX-License-Identifier: MIT
#pragma once

#include "qvcmd/qvcmd_export.h"

// The registry's entry points under the names Windows looks up in a
// self-registering library; the same as QVcmd::RegisterServer and its
// siblings in qvcmd/registry.h. Windows build only.

extern "C" {
QVCMD_EXPORT long DllRegisterServer();
QVCMD_EXPORT long DllUnregisterServer();
QVCMD_EXPORT long DllGetClassObject(const char* classId, const char* interfaceId, void** factoryOut);
QVCMD_EXPORT long DllCanUnloadNow();
}
