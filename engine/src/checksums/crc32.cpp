// SPDX-License-Identifier: MIT
#include "checksums/crc32.h"

#include <zlib.h>

#ifdef QORVAN_HAVE_LIBDEFLATE
#include <libdeflate.h>
#endif

#include <algorithm>
#include <limits>

namespace Fonctions::Crc32 {

std::uint32_t Update(std::uint32_t crc, const void* data, std::size_t size) noexcept
{
    if (size == 0)
        return crc; // libdeflate answers 0 for a null buffer, whatever crc was
#ifdef QORVAN_HAVE_LIBDEFLATE
    // About five times zlib's speed here (PCLMUL/AVX-512 folding).
    return libdeflate_crc32(crc, data, size);
#else
    const auto* bytes = static_cast<const Bytef*>(data);
    uLong c = crc;
    while (size > 0) {
        const auto n = static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
        c = ::crc32(c, bytes, n);
        bytes += n;
        size -= n;
    }
    return static_cast<std::uint32_t>(c);
#endif
}

std::uint32_t Combine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t lengthB) noexcept
{
    // Every length of a part set fits z_off_t, even where it is a 32-bit
    // long: sources and parts stay under 2 GiB.
    return static_cast<std::uint32_t>(::crc32_combine(crcA, crcB, static_cast<z_off_t>(lengthB)));
}

} // namespace Fonctions::Crc32
