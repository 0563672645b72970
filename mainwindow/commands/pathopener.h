// SPDX-License-Identifier: MIT
// Says what a path handed in from outside is (the program's argument or a
// file dropped from a file manager) and how the window opens it: a folder
// becomes the current folder; a file opens its folder with the file
// selected, in the join mode when it is a first part (*.001) and in the
// split mode otherwise. The window applies it; nothing starts by itself.
#pragma once

#include <QString>

#include <optional>

class QMimeData;

class PathOpener {
public:
    enum class Mode { Unchanged, Split, Join };

    struct Target {
        QString folder;   // absolute
        QString fileName; // empty for a folder
        Mode mode = Mode::Unchanged;
    };

    // Nothing when path names nothing that can be opened (missing,
    // unreadable folder).
    static std::optional<Target> resolve(const QString& path);

    // The first local file or folder a drag carries; empty when none.
    static QString droppedPath(const QMimeData& data);
};
