// SPDX-License-Identifier: MIT
#include "operation/transferrate.h"

namespace {
// Samples closer together than this tell nothing more.
constexpr qint64 kSampleSpacingMs = 100;
} // namespace

void TransferRate::reset()
{
    samples_ = { Sample{ 0, 0 } };
    latest_ = { 0, 0 };
}

void TransferRate::add(qint64 ms, std::uint64_t bytes)
{
    latest_ = { ms, bytes };
    if (ms - samples_.back().ms >= kSampleSpacingMs)
        samples_.push_back(latest_);
    // The oldest sample kept is the last one at least a window old.
    while (samples_.size() > 1 && samples_[1].ms <= ms - kWindowMs)
        samples_.pop_front();
}

double TransferRate::bytesPerSecond() const
{
    const Sample& from = samples_.front();
    const qint64 span = latest_.ms - from.ms;
    if (span <= 0 || latest_.bytes < from.bytes)
        return 0.0;
    return double(latest_.bytes - from.bytes) * 1000.0 / double(span);
}
