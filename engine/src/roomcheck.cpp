#include "roomcheck.h"

#include "file.h"
#include "fonctions.h"

#include <algorithm>

namespace Fonctions {

namespace {

std::uint64_t RoundUp(std::uint64_t bytes, std::uint64_t unit)
{
    return unit ? (bytes + unit - 1) / unit * unit : bytes;
}

// 1048584 -> "1 024 Ko" (rounded up), the unit the user chose sizes in.
std::string Kilobytes(std::uint64_t bytes)
{
    std::string digits = std::to_string((bytes + 1023) / 1024);
    for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > 0; i -= 3)
        digits.insert(static_cast<std::size_t>(i), " ");
    return digits + " Ko";
}

} // namespace

void CheckRoom(const std::string& directory, const std::vector<PlannedFile>& files)
{
    const auto space = FreeSpaceIn(directory);
    if (!space)
        return;
    // While file k is filled, files before it have replaced their
    // namesakes and its own namesake still stands.
    std::int64_t settled = 0;
    std::int64_t peak = 0;
    for (const auto& f : files) {
        const auto size = static_cast<std::int64_t>(RoundUp(f.size, space->blockSize));
        peak = std::max(peak, settled + size);
        settled += size - static_cast<std::int64_t>(RoundUp(f.replaced, space->blockSize));
    }
    const auto need = static_cast<std::uint64_t>(std::max<std::int64_t>(peak, 0));
    if (need > space->available) {
        const std::string where = directory.empty() ? std::string(".") : directory;
        throw EngineError(ErrorKind::DiskFull,
                          "Place insuffisante dans « " + where + " » : il faut " + Kilobytes(need) +
                              ", il reste " + Kilobytes(space->available) + ".",
                          where);
    }
}

} // namespace Fonctions
