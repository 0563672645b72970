// SPDX-License-Identifier: MIT
// Checks, before an operation writes anything, that the destination's file
// system can hold what it is about to write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Fonctions {

// The files of an operation. Each is written whole under a temporary name
// beside the older file of its name (replaced bytes, 0 when there is none
// or its room is shared with another name), which gives its room back only
// once the whole operation is done.
struct PlannedFile {
    std::uint64_t size = 0;
    std::uint64_t replaced = 0;
};

// Refuses with ErrorKind::DiskFull (a FolderNotWritable, whose cause is
// "disque plein"), naming directory, when the room left is
// short of every new file together. When removing the older files (older,
// as the message names them: "l'ancien jeu « film.001 »") would have made
// the room, the message says so and how much more to free. Says nothing
// when the system does not tell its free space: the writes then report a
// full disk.
void CheckRoom(const std::string& directory, const std::vector<PlannedFile>& files, const std::string& older);

} // namespace Fonctions
