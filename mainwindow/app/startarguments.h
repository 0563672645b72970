// SPDX-License-Identifier: MIT
// The program's command line: an optional path to open, --help, --version.
// Qt's own options (-platform, -style...) are taken out by QApplication
// before these are read.
#pragma once

#include <QString>
#include <QStringList>

struct StartArguments {
    enum class Action { Run, Help, Version, BadUsage };

    Action action = Action::Run;
    QString path;  // empty: the window opens on its usual folder
    QString error; // for BadUsage, in French

    // args without the program's name. --help and --version win over
    // anything else before "--".
    static StartArguments parse(const QStringList& args);
    static QString usage();
    static QString version();
};
