// SPDX-License-Identifier: MIT
// The one place where data moves between files.
#pragma once

#include "platform/file.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace Fonctions {

// Largest buffer of the read/write path, whatever the part size.
inline constexpr std::size_t kCopyBuffer = std::size_t{ 4 } << 20;

// How CopyRange moves the bytes; a program keeps the defaults.
struct CopySettings {
    // Read and write through the buffer even where the system can copy a
    // range itself.
    bool portableCopy = false;
    // A pause before each call, so that a watcher sees the copy at work.
    std::chrono::microseconds copyCallDelay{ 0 };
    // The most one call moves (0: as long as a call should take), for a
    // copy whose every chunk is read back while the cache still holds it.
    std::size_t largestCall = 0;
};

// Bytes that went through each path, for the tests and the curious.
struct CopyTally {
    std::uint64_t inKernel = 0;
    std::uint64_t buffered = 0;
};

// Copies length bytes of from, starting at fromOffset, to to at toOffset.
// The kernel copies file to file where it can (copy_file_range); where it
// declines, or always with settings.portableCopy, the bytes go through
// buffer, grown on first use to at most kCopyBuffer. The write-back starts
// as the chunks are copied, a few MiB at a time (File::StartWriteBack). Each call is
// sized to take a few milliseconds, after settings.copyCallDelay; afterChunk
// hears of the bytes it moved and may throw to stop the copy. A source that
// ends early is an error naming it.
CopyTally CopyRange(File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset, std::uint64_t length,
                    std::vector<char>& buffer, const std::function<void(std::uint64_t bytes)>& afterChunk,
                    const CopySettings& settings);

// Extends crc with length bytes of from at offset. Read in slices small
// enough to stay in the processor's cache between the read and the CRC;
// afterChunk as for CopyRange. Safe beside a CopyRange of the same file on
// another thread: both only read it, at offsets of their own.
void HashRange(File& from, std::uint64_t offset, std::uint64_t length, std::uint32_t& crc, std::vector<char>& buffer,
               const std::function<void(std::uint64_t bytes)>& afterChunk);

// The same for any digest: consume hears of every slice read, in order.
void HashRange(File& from, std::uint64_t offset, std::uint64_t length,
               const std::function<void(const char* data, std::size_t size)>& consume, std::vector<char>& buffer,
               const std::function<void(std::uint64_t bytes)>& afterChunk);

} // namespace Fonctions
