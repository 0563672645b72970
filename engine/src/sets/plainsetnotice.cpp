// SPDX-License-Identifier: MIT
// What the programs say of a set without our header before they offer to
// take it as it is: the window asks, the console names the command.
#include <fonctions/fonctions.h>

#include <string>

namespace Fonctions {

PlainSetNotice PlainSetNoticeFor(const std::string& quotedName, const PlainSetInfo& set, const std::string& sizeText)
{
    PlainSetNotice notice;
    notice.parts = std::to_string(set.partCount) + (set.partCount == 1 ? " partie, " : " parties, ") + sizeText;
    if (set.damagedHeader.empty())
        notice.finding = quotedName +
            " n'a pas d'en-tête de Qorvan Dererezi : c'est sans doute un jeu fait par un autre programme (" +
            notice.parts + ").";
    else
        notice.finding =
            quotedName + " commence par un en-tête de Qorvan Dererezi abîmé (« " + set.damagedHeader + " ») :";
    return notice;
}

} // namespace Fonctions
