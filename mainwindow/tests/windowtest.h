// What the window tests share: the window under test, its recording
// services, and the helpers to reach its controls and bring it up.
#pragma once

#include "form1.h"
#include "recordingmessageboxservice.h"
#include "recordingshellopenservice.h"

#include <QObject>
#include <QString>
#include <QTest>

#include <memory>

class WindowTest : public QObject {
protected:
    RecordingMessageBoxService boxes;
    RecordingShellOpenService shell;
    std::unique_ptr<Form1> form;

    // A control of the window by its design name.
    template <typename T>
    T* child(const char* name) const
    {
        return form->findChild<T*>(QString::fromLatin1(name));
    }

    void showAndActivate()
    {
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
};
