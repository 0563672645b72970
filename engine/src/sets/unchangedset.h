// SPDX-License-Identifier: MIT
// What a run that read a set without its lock (a folder this user may not
// write, a full disk) checks once it is done: every part's name still
// stands for the very file it read, and no commit of the set began
// meanwhile. Otherwise what it read may be half of one set and half of
// another, and it says so rather than report on it.
#pragma once

#include "format/hiddennames.h"
#include "sets/partopener.h"

#include <string>
#include <vector>

namespace Fonctions {

class Folder;

// Throws EngineError(ErrorKind::DamagedSet) "... le jeu a changé pendant
// <during> ..." naming the first change; during is "la vérification" or
// "la jonction".
void ConfirmUnchanged(const Folder& folder, const HiddenNames& hidden, const std::vector<OpenedPart>& parts,
                      const std::string& during);

} // namespace Fonctions
