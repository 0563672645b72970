// SPDX-License-Identifier: MIT
#include "app/displaycheck.h"

// Closes whatever the check left open; release() clears its pointers, so calling it again after an
// earlier release() does nothing more.
DisplayCheck::~DisplayCheck()
{
    release();
}

QString DisplayCheck::noDisplayText()
{
    // Ends in a newline, so it can be written out as it stands.
    return QStringLiteral("qorvan-dererezi : aucun affichage graphique n'est disponible (ni serveur X ni "
                          "Wayland joignable), la fenêtre ne peut pas s'ouvrir ; lancez le programme depuis un "
                          "bureau, ou utilisez « dererezi » pour découper et joindre en ligne de commande.\n");
}
