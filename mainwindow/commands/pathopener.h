// SPDX-License-Identifier: MIT
// Says what a path handed in from outside is (the program's argument or a
// file dropped from a file manager) and how the window opens it: a folder
// becomes the current folder; a file opens its folder with the file
// selected, in the join mode when it is a first part (*.001) and in the
// split mode otherwise; a file manager's action may name the mode instead.
// The window applies it; nothing starts by itself.
#pragma once

#include <QString>
#include <QStringList>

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

    // A name the join mode lists: "*.001", letter case ignored.
    static bool isFirstPart(const QString& name);

    // Why a path given with a mode (--decouper, --joindre) was not opened
    // ready to run.
    enum class Misfit {
        None,
        Unreadable,   // missing or unreadable: the usual folder stays
        Folder,       // a folder: opened, the file left to choose
        NotFirstPart, // joining a file that is no first part
        NotListed,    // a hidden or special file the list does not show
    };
    // The box's words; path as it was given.
    static QString misfitText(Misfit misfit, const QString& path, Mode asked);
    // Names the paths of a multiple selection that were not opened.
    static QString leftOutText(const QStringList& paths);
};
