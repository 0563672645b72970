// Checks, before an operation writes anything, that the destination's file
// system can hold what it is about to write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Fonctions {

// The files of an operation, in the order it writes them. Each is filled
// under a temporary name and then replaces the file of its name, whose
// room (replaced, 0 when there is none or it is shared with another name)
// comes back only then.
struct PlannedFile {
    std::uint64_t size = 0;
    std::uint64_t replaced = 0;
};

// Refuses with ErrorKind::DiskFull, naming directory, when the room left
// is short of the most the files take at any moment. Says nothing when the
// system does not tell its free space: the writes then report a full disk.
void CheckRoom(const std::string& directory, const std::vector<PlannedFile>& files);

} // namespace Fonctions
