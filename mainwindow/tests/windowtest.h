// SPDX-License-Identifier: MIT
// What the window tests share: the window under test, its recording
// services, and the helpers to reach its controls, bring it up, click, and make files.
#pragma once

#include "lists/filelistbox.h"
#include "app/form1.h"
#include "recordingmessageboxservice.h"
#include "recordingshellopenservice.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QPoint>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <memory>

// Creates or replaces a file with the given bytes.
inline void writeFile(const QString& path, const QByteArray& data = {})
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

inline QByteArray randomBytes(int size)
{
    QByteArray data(size, '\0');
    for (char& c : data)
        c = char(QRandomGenerator::global()->bounded(256));
    return data;
}

inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A completion box's text as designed, without the lines under it that
// name the files.
inline QString designedText(const QString& text)
{
    return text.section(QStringLiteral("\r\r"), 0, 0);
}

// The names a file list shows, in order.
inline QStringList entries(const FileListBox& list)
{
    QStringList names;
    for (int i = 0; i < list.listCount(); ++i)
        names.append(list.list(i));
    return names;
}

// A real double-click: press, release, then the second press.
inline void doubleClick(QWidget* target, QPoint at)
{
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    QTest::mouseDClick(target, Qt::LeftButton, {}, at);
}

class WindowTest : public QObject {
protected:
    RecordingMessageBoxService boxes;
    RecordingShellOpenService shell;
    std::unique_ptr<Form1> form;

    // A control of the window by its design name.
    template <typename T> T* child(const char* name) const { return form->findChild<T*>(QString::fromLatin1(name)); }

    void showAndActivate()
    {
        form->show();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
};
