#include "eventpacer.h"

namespace Fonctions {

EventPacer::EventPacer(EngineHost& host, std::uint64_t total) noexcept
    : host_(host), total_(total), last_(Clock::now())
{
}

void EventPacer::PartStart()
{
    Pump();
}

void EventPacer::Advance(std::uint64_t bytes)
{
    done_ += bytes;
    if (Clock::now() - last_ >= kInterval)
        Pump();
}

void EventPacer::Pump()
{
    host_.Progress(done_, total_);
    host_.PumpEvents();
    // Counted from the end of the pump: time spent in the host's own
    // handlers is not copying time.
    last_ = Clock::now();
}

} // namespace Fonctions
