// SPDX-License-Identifier: MIT
// Decides when an operation lets its host process events: once at the
// start of every part and, inside a long part, whenever the last call is
// older than kInterval (checked between copy chunks).
#pragma once

#include <fonctions/enginehost.h>

#include <chrono>
#include <cstdint>

namespace Fonctions {

class EventPacer {
public:
    using Clock = std::chrono::steady_clock;
    // Copy calls are sized to a few milliseconds (rangecopy.cpp), so this
    // leaves room for a disk that stalls one of them within ~50 ms.
    static constexpr std::chrono::milliseconds kInterval{ 10 };

    EventPacer(EngineHost& host, std::uint64_t total, int partCount) noexcept;

    // Throws EngineError(ErrorKind::Cancelled) when the host asks to stop.
    void PartStart();
    void Advance(std::uint64_t bytes);
    // One more call just before an operation commits: the last moment a
    // cancel can still leave everything as it was.
    void LastCall();

private:
    void Pump();

    EngineHost& host_;
    std::uint64_t total_;
    std::uint64_t done_ = 0;
    int partCount_;
    int part_ = 0;
    Clock::time_point last_;
};

} // namespace Fonctions
