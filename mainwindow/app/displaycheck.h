// SPDX-License-Identifier: MIT
// Whether the window can open at all, asked before Qt is started: without
// a display Qt would end the program with an abort and an English message.
// The connection that answered stays open until Qt has its own: an X
// server resets when its last client leaves, and Qt would find it gone.
#pragma once

#include <QString>
#include <QStringList>

class DisplayCheck {
public:
    // args: the command line without the program's name ("-platform",
    // "-display" and the environment say which display is meant).
    explicit DisplayCheck(const QStringList& args);
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    bool canOpenWindow() const { return canOpen_; }
    // Closes the connection that answered, once Qt holds its own.
    void release();
    // The sentence that says what is missing and what to do instead.
    static QString noDisplayText();

private:
    bool canOpen_ = false;
    // Where the display answered through a connection of ours: the library
    // and the connection, closed by release().
    void* library_ = nullptr;
    void* connection_ = nullptr;
};
