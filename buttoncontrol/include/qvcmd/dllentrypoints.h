// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include "qvcmd/qvcmd_export.h"

// The entry points Windows looks up in a library, with the signatures it
// calls them with. QVcmd's class registry is in-process only (see
// qvcmd/registry.h: a host registers the class with QVcmd::RegisterServer
// and creates it with QVcmd::CreateControl); nothing is written to the
// system's registry and no COM class is served, so these say so rather
// than claim a success. Windows build only.

extern "C" {
// SELFREG_E_CLASS: the library registers nothing in the system's registry
// (regsvr32 reports the failure instead of "registered").
QVCMD_EXPORT HRESULT __stdcall DllRegisterServer();
// SELFREG_E_CLASS, likewise: nothing was registered to remove.
QVCMD_EXPORT HRESULT __stdcall DllUnregisterServer();
// CLASS_E_CLASSNOTAVAILABLE whatever the class (*ppv set to null), or
// E_POINTER when ppv is null: the library serves no COM class.
QVCMD_EXPORT HRESULT __stdcall DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv);
// S_OK when no control of the library is alive, otherwise S_FALSE.
QVCMD_EXPORT HRESULT __stdcall DllCanUnloadNow();
}
