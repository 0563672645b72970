// The one place where data moves between files.
#pragma once

#include "eventpacer.h"
#include "file.h"

#include <cstdint>
#include <span>

namespace Fonctions {

// Size of the copy buffer, whatever the part size.
inline constexpr std::size_t kCopyChunk = std::size_t{1} << 20;

// Copies length bytes of from, starting at fromOffset, to to at toOffset,
// at most buffer.size() bytes at a time, reporting each chunk to pacer.
// A source that ends early is an error naming it.
void CopyRange(File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset,
               std::uint64_t length, std::span<char> buffer, EventPacer& pacer);

} // namespace Fonctions
