// SPDX-License-Identifier: MIT
#include "qvcmd/dllentrypoints.h"

#include "qvcmd/registry.h"

#include <olectl.h>

HRESULT __stdcall DllRegisterServer()
{
    return SELFREG_E_CLASS;
}

HRESULT __stdcall DllUnregisterServer()
{
    return SELFREG_E_CLASS;
}

// ppv is set to null before the failure code is returned, so the caller finds null rather than
// whatever it held.
HRESULT __stdcall DllGetClassObject(REFCLSID, REFIID, LPVOID* ppv)
{
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT __stdcall DllCanUnloadNow()
{
    // Maps the registry's kOk to S_OK and any other result, kFalse included, to S_FALSE.
    return QVcmd::CanUnloadNow() == QVcmd::kOk ? S_OK : S_FALSE;
}
