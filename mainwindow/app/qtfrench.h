// SPDX-License-Identifier: MIT
// Qt's own texts in French, as the rest of the window: "Oui", "Non",
// "Masquer les détails..." on the message boxes.
#pragma once

#include <QString>

class QtFrench {
public:
    // Installs Qt's French texts in the running application, read from
    // Qt's translations folder, else from folder (a Qt whose folder lacks
    // them, as the Windows build's). False when neither has them: Qt's
    // texts stay in English.
    static bool install(const QString& folder = {});
};
