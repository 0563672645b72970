// SPDX-License-Identifier: MIT
// QVcmd.dll's Windows entry points, called as the system calls them:
// looked up by name and cast to the system's own function types.

#include <QtTest>

#include <windows.h>
#include <objbase.h>
#include <olectl.h>

#include "qvcmd/identity.h"
#include "qvcmd/registry.h"

class DllEntryPointsTest : public QObject {
    Q_OBJECT

private:
    template <typename Function> static Function entryPoint(const char* name)
    {
        const HMODULE library = ::GetModuleHandleW(L"QVcmd.dll");
        return library ? reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(library, name))) : nullptr;
    }

private slots:
    void initTestCase()
    {
        // Loads the library.
        QCOMPARE(QVcmd::CanUnloadNow(), QVcmd::kOk);
    }

    // The library serves no COM class: a host asking for one, as
    // CoGetClassObject does, is told so and gets no pointer.
    void getClassObjectServesNoClass()
    {
        const auto getClassObject = entryPoint<LPFNGETCLASSOBJECT>("DllGetClassObject");
        QVERIFY(getClassObject);
        void* object = reinterpret_cast<void*>(1);
        QCOMPARE(getClassObject(CLSID_NULL, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
        QCOMPARE(object, nullptr);
        // Not even the in-process registry's class, registered.
        QCOMPARE(QVcmd::RegisterServer(), QVcmd::kOk);
        CLSID registered{};
        QCOMPARE(::CLSIDFromString(QString::fromLatin1(QVcmd::kClassId).toStdWString().c_str(), &registered), NOERROR);
        QCOMPARE(getClassObject(registered, IID_IClassFactory, &object), CLASS_E_CLASSNOTAVAILABLE);
        QCOMPARE(object, nullptr);
        QCOMPARE(getClassObject(registered, IID_IClassFactory, nullptr), E_POINTER);
        QCOMPARE(QVcmd::UnregisterServer(), QVcmd::kOk);
    }

    // Registration writes nothing to the system's registry, and says so.
    void registrationReportsThatNothingIsRegistered()
    {
        using Register = HRESULT(__stdcall*)();
        for (const char* name : { "DllRegisterServer", "DllUnregisterServer" }) {
            const auto call = entryPoint<Register>(name);
            QVERIFY2(call, name);
            QVERIFY2(FAILED(call()), name);
        }
        const auto canUnloadNow = entryPoint<LPFNCANUNLOADNOW>("DllCanUnloadNow");
        QVERIFY(canUnloadNow);
        QCOMPARE(canUnloadNow(), S_OK);
    }
};

QTEST_MAIN(DllEntryPointsTest)
#include "tst_dllentrypoints.moc"
