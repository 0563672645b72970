// SPDX-License-Identifier: MIT
// CRC-32 of the zlib/IEEE polynomial, the one SFV files carry, computed by
// libraries that use the processor's carry-less multiply where it has one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Fonctions::Crc32 {

// The CRC of data following bytes whose CRC is crc (0 to start).
std::uint32_t Update(std::uint32_t crc, const void* data, std::size_t size) noexcept;

// The CRC of A followed by B, from the CRCs of both and the length of B:
// lets a part's CRC and the source's be computed in one pass.
std::uint32_t Combine(std::uint32_t crcA, std::uint32_t crcB, std::uint64_t lengthB) noexcept;

} // namespace Fonctions::Crc32
