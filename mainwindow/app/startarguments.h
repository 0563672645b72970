// SPDX-License-Identifier: MIT
// The program's command line: a path to open, as its type says or in the
// mode a file manager's action names (--decouper, --joindre), --help,
// --version. Qt's own options (-platform, -style...) are taken out by
// QApplication before these are read.
#pragma once

#include "commands/pathopener.h"

#include <QString>
#include <QStringList>

struct StartArguments {
    enum class Action { Run, Help, Version, BadUsage };

    Action action = Action::Run;
    // Unchanged: the path's type chooses (a first part joins, any other
    // file splits); Split or Join: the mode asked for.
    PathOpener::Mode mode = PathOpener::Mode::Unchanged;
    QString path;        // empty: the window opens on its usual folder
    QStringList leftOut; // the other paths of a multiple selection
    QString error;       // for BadUsage, in French

    // args without the program's name. --help and --version win over
    // anything else before "--".
    static StartArguments parse(const QStringList& args);
    // args less the options Qt takes for itself, for reading the command
    // before Qt runs (where no display lets it run at all).
    static QStringList withoutQtOptions(const QStringList& args);
    static QString usage();
    static QString version();
};
