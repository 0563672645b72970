// SPDX-License-Identifier: MIT
// The pace of a copy over its last few seconds, from the bytes done at
// moments of a clock; the average since the start until that much time
// has passed.
#pragma once

#include <QtGlobal>

#include <cstdint>
#include <deque>

class TransferRate {
public:
    static constexpr qint64 kWindowMs = 5000;

    // The copy starts: nothing done at time 0.
    void reset();
    // bytes done by the time ms (milliseconds since the start).
    void add(qint64 ms, std::uint64_t bytes);
    // 0 while nothing can be told yet.
    double bytesPerSecond() const;

private:
    struct Sample {
        qint64 ms;
        std::uint64_t bytes;
    };
    std::deque<Sample> samples_{ Sample{ 0, 0 } };
    Sample latest_{ 0, 0 };
};
