// SPDX-License-Identifier: MIT
// The Outils menu's "Écrire un fichier de contrôle (.sfv)": whether a split
// writes the side file that lets check and join tell a damaged part. On by
// default; the choice is remembered from one run to the next.
#pragma once

#include <QObject>

class QAction;
class QMenu;

class SideFileOption : public QObject {
    Q_OBJECT
public:
    // Adds the checkable item at the end of menu.
    SideFileOption(QMenu& menu, QObject* parent);

    bool writeSideFile() const;
    QAction* action() const { return action_; }

private:
    QAction* action_;
};
