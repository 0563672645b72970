// SPDX-License-Identifier: MIT
#include "copy/rangecopy.h"

#include "checksums/crc32.h"
#include <fonctions/errors.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace Fonctions {

namespace {

using Clock = std::chrono::steady_clock;

// Each read, write or in-kernel copy is sized to last about kCallTarget:
// long enough that the call overhead vanishes, short enough that a copy
// stops soon once the host gives up, and that the event pump stays close
// where the copy runs on the caller's own thread. A disk that stalls
// shrinks the next calls in proportion.
constexpr auto kCallTarget = std::chrono::milliseconds(20);
constexpr std::size_t kMinChunk = std::size_t{ 64 } << 10;
constexpr std::size_t kMaxChunk = std::size_t{ 64 } << 20;
constexpr std::size_t kFirstChunk = std::size_t{ 32 } << 20;
// Measured: 256 KiB slices hash and copy several times faster than 4 MiB
// ones, which leave the cache before the second pass over them.
constexpr std::size_t kHashSlice = std::size_t{ 256 } << 10;
// The write-back is started for this much at a time, however small the
// calls.
constexpr std::uint64_t kWriteBackStep = std::uint64_t{ 4 } << 20;

std::size_t NextChunk(std::size_t chunk, std::size_t moved, Clock::duration took)
{
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(took).count();
    const auto target = std::chrono::duration_cast<std::chrono::microseconds>(kCallTarget).count();
    if (us > 2 * target) {
        // In proportion, to fall back under the target at once.
        const auto fit = static_cast<std::size_t>(static_cast<double>(moved) * static_cast<double>(target) /
                                                  static_cast<double>(us));
        chunk = std::max(kMinChunk, fit & ~(kMinChunk - 1));
    } else if (us < target / 2 && moved == chunk) {
        chunk = std::min(kMaxChunk, chunk * 2);
    }
    return chunk;
}

[[noreturn]] void SourceEndedEarly(const File& from)
{
    throw EngineError(ErrorKind::DamagedSet,
                      "Le fichier " + Quoted(from.label()) +
                          " est plus court que prévu : il a été modifié pendant l'opération.",
                      from.label());
}

} // namespace

void HashRange(File& from, std::uint64_t offset, std::uint64_t length, std::uint32_t& crc, std::vector<char>& buffer,
               const std::function<void(std::uint64_t bytes)>& afterChunk)
{
    HashRange(
        from, offset, length, [&](const char* data, std::size_t size) { crc = Crc32::Update(crc, data, size); }, buffer,
        afterChunk);
}

void HashRange(File& from, std::uint64_t offset, std::uint64_t length,
               const std::function<void(const char* data, std::size_t size)>& consume, std::vector<char>& buffer,
               const std::function<void(std::uint64_t bytes)>& afterChunk)
{
    if (buffer.size() < kHashSlice && length > 0)
        buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, kHashSlice)));
    while (length > 0) {
        const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length, buffer.size()));
        const std::size_t got = from.ReadAt(offset, buffer.data(), want);
        if (got < want)
            SourceEndedEarly(from);
        consume(buffer.data(), got);
        offset += got;
        length -= got;
        afterChunk(got);
    }
}

CopyTally CopyRange(File& from, std::uint64_t fromOffset, File& to, std::uint64_t toOffset, std::uint64_t length,
                    std::vector<char>& buffer, const std::function<void(std::uint64_t bytes)>& afterChunk,
                    const CopySettings& settings)
{
    CopyTally tally;
    bool inKernel = !settings.portableCopy;
    const std::size_t largest = settings.largestCall > 0 ? settings.largestCall : kMaxChunk;
    std::size_t chunk = std::min(kFirstChunk, largest);
    std::uint64_t unstarted = toOffset; // where the write-back has not begun
    while (length > 0) {
        if (settings.copyCallDelay.count() > 0)
            std::this_thread::sleep_for(settings.copyCallDelay);
        const auto start = Clock::now();
        std::size_t moved = 0;
        if (inKernel) {
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>(length, chunk));
            const File::KernelCopy r = from.CopyTo(fromOffset, to, toOffset, want);
            if (r.outcome == File::KernelCopy::Outcome::Copied) {
                moved = r.bytes;
                tally.inKernel += moved;
            } else {
                // For good: the read/write path copies the rest, and
                // names the right file if the trouble persists.
                inKernel = false;
                continue;
            }
        } else {
            if (buffer.size() < std::min<std::uint64_t>(length, kCopyBuffer))
                buffer.resize(static_cast<std::size_t>(std::min<std::uint64_t>(length, kCopyBuffer)));
            const auto want = static_cast<std::size_t>(std::min<std::uint64_t>({ length, chunk, buffer.size() }));
            moved = from.ReadAt(fromOffset, buffer.data(), want);
            if (moved < want)
                SourceEndedEarly(from);
            to.WriteAt(toOffset, buffer.data(), moved);
            tally.buffered += moved;
        }
        chunk = std::min(NextChunk(chunk, moved, Clock::now() - start), largest);
        fromOffset += moved;
        toOffset += moved;
        length -= moved;
        // The disk writes this chunk while the next one is copied.
        if (toOffset - unstarted >= kWriteBackStep || length == 0) {
            to.StartWriteBack(unstarted, toOffset - unstarted);
            unstarted = toOffset;
        }
        afterChunk(moved);
    }
    return tally;
}

} // namespace Fonctions
