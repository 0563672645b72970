// SPDX-License-Identifier: MIT
#include "interruption.h"

#include <csignal>
#include <initializer_list>

namespace Dererezi {

std::atomic<int> Interruption::signal_{ 0 };
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

void Interruption::Catch()
{
    struct sigaction action { };
    action.sa_handler = [](int number) { Raise(number); };
    sigemptyset(&action.sa_mask);
    // The engine looks at the flag between chunks; calls in progress go on.
    action.sa_flags = SA_RESTART;
    for (int number : { SIGINT, SIGTERM, SIGHUP })
        ::sigaction(number, &action, nullptr);
}

void Interruption::Release() noexcept
{
}

} // namespace Dererezi
