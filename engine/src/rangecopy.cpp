/*
 * Copies a byte range between two open files through the caller's buffer, one buffer-full at a
 * time, moving both offsets on and reporting each chunk to the pacer.
 */
#include "rangecopy.h"

#include <algorithm>

namespace Fonctions {

void CopyRange(File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset,
               std::uint64_t length, std::span<char> buffer, EventPacer& pacer)
{
    while (length > 0) {
        // A 3 MiB range through a 1 MiB buffer takes three rounds, and the last round may be
        // shorter.
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
        const std::size_t got = from.ReadAt(fromOffset, buffer.data(), want);
        if (got < want)
            throw EngineError(ErrorKind::DamagedSet,
                              "Le fichier « " + from.path() +
                                  " » est plus court que prévu : il a été modifié pendant l'opération.",
                              from.path());
        to.WriteAt(toOffset, buffer.data(), got);
        fromOffset += got;
        toOffset += got;
        length -= got;
        pacer.Advance(got);
    }
}

} // namespace Fonctions
