// SPDX-License-Identifier: MIT
// Where F1 finds the help page "aide.htm": in the folder the program was
// started from, as always; when that folder has none, the page installed
// with the program (share/qorvan-dererezi/ beside its bin/), so that a
// program started from the menu, whose current folder is the home folder,
// still shows its help.
#pragma once

#include <QString>

class QDir;

class HelpPage {
public:
    // The page to open; the current folder's when neither exists (opening
    // it then shows nothing, as before).
    static QString path(const QDir& current, const QString& programDir);
};
