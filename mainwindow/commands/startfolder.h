// SPDX-License-Identifier: MIT
// The folder the window opens on: the program's own, as it always did
// where the program was unpacked (the portable zip), but the user's home
// folder when the program is installed in a system folder (/usr/bin,
// C:\Program Files), which holds nothing of the user's to split or join.
#pragma once

#include <QString>

class StartFolder {
public:
    static QString of(const QString& programDir, const QString& homeDir);
    // A folder of the system's own programs, or one the user cannot write
    // in.
    static bool isSystemFolder(const QString& folder);
};
