// SPDX-License-Identifier: MIT
#include "serverlock.h"

#include <atomic>

namespace QVcmd {

namespace {
// Atomic, so lock and unlock from any thread keep an exact count; at zero, CanUnloadNow reports
// kOk.
std::atomic<int> liveObjects{ 0 };
} // namespace

void ServerLock::lock()
{
    ++liveObjects;
}

void ServerLock::unlock()
{
    --liveObjects;
}

int ServerLock::count()
{
    return liveObjects.load();
}

} // namespace QVcmd
