// SPDX-License-Identifier: MIT
#include "commands/sidefileoption.h"

#include <QAction>
#include <QMenu>
#include <QSettings>

namespace {
// The QSettings key shared by the read in the constructor and the write on each toggle.
const char* const kKey = "split/writeSideFile";
}

SideFileOption::SideFileOption(QMenu& menu, QObject* parent)
    : QObject(parent),
      action_(new QAction(QStringLiteral("Écrire un fichier de contrôle (.sfv)"), &menu))
{
    action_->setObjectName(QStringLiteral("sfv"));
    action_->setCheckable(true);
    // The stored choice is read once here; afterwards the action's checked state is what counts.
    action_->setChecked(QSettings().value(QLatin1String(kKey), true).toBool());
    menu.addSeparator();
    menu.addAction(action_);
    // Every toggle, from the user or from setChecked, is saved at once.
    connect(action_, &QAction::toggled, this, [](bool on) { QSettings().setValue(QLatin1String(kKey), on); });
}

bool SideFileOption::writeSideFile() const
{
    return action_->isChecked();
}
