// SPDX-License-Identifier: MIT
#include "copy/eventpacer.h"

#include <fonctions/errors.h>

namespace Fonctions {

EventPacer::EventPacer(EngineHost& host, std::uint64_t total, int partCount) noexcept
    : host_(host),
      total_(total),
      partCount_(partCount),
      last_(Clock::now())
{
}

void EventPacer::PartStart()
{
    ++part_;
    Pump();
}

void EventPacer::Advance(std::uint64_t bytes)
{
    done_ += bytes;
    if (Clock::now() - last_ >= kInterval)
        Pump();
}

void EventPacer::LastCall()
{
    Pump();
}

void EventPacer::Pump()
{
    host_.Progress({ done_, total_, part_, partCount_ });
    host_.PumpEvents();
    if (host_.CancelRequested())
        throw EngineError(ErrorKind::Cancelled, kCancelledText);
    // Counted from the end of the pump: time spent in the host's own
    // handlers is not copying time.
    last_ = Clock::now();
}

} // namespace Fonctions
