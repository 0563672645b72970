// SPDX-License-Identifier: MIT
#include "platform/roomcheck.h"

#include "platform/file.h"
#include <fonctions/errors.h>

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
    const std::string digits = std::to_string((bytes + 1023) / 1024);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ' ';
        out += digits[i];
    }
    return out + " Ko";
}

// Rounded up, so that freeing that much is always enough.
std::string Megabytes(std::uint64_t bytes)
{
    return std::to_string((bytes + (1u << 20) - 1) >> 20) + " Mo";
}

} // namespace

void CheckRoom(const std::string& directory, const std::vector<PlannedFile>& files, const std::string& older)
{
    const auto space = FreeSpaceIn(directory);
    if (!space)
        return;
    std::uint64_t need = 0;
    std::uint64_t freed = 0;
    for (const auto& f : files) {
        need += RoundUp(f.size, space->blockSize);
        freed += RoundUp(f.replaced, space->blockSize);
    }
    if (need <= space->available)
        return;
    const std::string where = directory.empty() ? std::string(".") : directory;
    std::string text = "Place insuffisante dans " + Quoted(where) + " : il faut " + Kilobytes(need) + ", il reste " +
        Kilobytes(space->available) + ".";
    if (freed > 0 && need - freed <= space->available)
        text += " Libérez encore " + Megabytes(need - space->available) + ", ou supprimez d'abord " + older +
            " : le nouveau est écrit entier à côté de l'ancien avant de le remplacer.";
    // As a folder that cannot be written: a join may go elsewhere.
    throw FolderNotWritable(ErrorKind::DiskFull, text, where, "disque plein");
}

} // namespace Fonctions
