// SPDX-License-Identifier: MIT
// The files that a split or join of this process is working on. The event
// pump lets the window start another operation while one runs; one that
// would touch the same files is refused instead of racing it.
#pragma once

#include <string>
#include <vector>

namespace Fonctions {

class BusyFiles {
public:
    // Claims every path or none; a path already claimed is an error
    // (ErrorKind::Busy) naming it. Released by the destructor.
    explicit BusyFiles(const std::vector<std::string>& paths);
    ~BusyFiles();
    BusyFiles(const BusyFiles&) = delete;
    BusyFiles& operator=(const BusyFiles&) = delete;

private:
    std::vector<std::string> keys_;
};

} // namespace Fonctions
