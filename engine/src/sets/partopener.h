// SPDX-License-Identifier: MIT
// What both set readers do with a part, ours (SetReader) or another
// program's (PlainSet): open it once, name it, say what is wrong with it,
// and refuse the first part that is missing or cannot be read.
#pragma once

#include <fonctions/errors.h>
#include "platform/file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

struct OpenedPart {
    int number = 0; // from 1
    std::string path;
    std::optional<File> file; // nullopt: missing or not a file
    std::uint64_t size = 0;
    ErrorKind kind = ErrorKind::DamagedSet;
    std::string problem; // French, names the part; empty when it is fine
    // What its length alone says, when it breaks the set's rule; a side
    // file's sums speak over it.
    std::string lengthProblem;
};

// "La partie 3 « film.003 »", as the messages name a part.
std::string PartLabel(int number, const std::string& path);
inline std::string PartLabel(const OpenedPart& part)
{
    return PartLabel(part.number, part.path);
}

// "jeu incomplet : la partie 3 est absente (« film.003 »)."
std::string MissingPart(int number, const std::string& path);

// Part number at path, opened for reading. The system's error is thrown.
OpenedPart OpenPart(int number, const std::string& path);

// The same, but a part that cannot be opened gets its problem instead: a
// missing one (told as missing, of kind missingKind), one that is not a
// regular file (ErrorKind::DamagedSet), or what the system said.
OpenedPart TryOpenPart(int number, const std::string& path, ErrorKind missingKind);

// Throws the first part's problem (missing, not a file, unreadable), as
// the join refuses it.
void RefuseUnreadable(const std::vector<OpenedPart>& parts);

} // namespace Fonctions
