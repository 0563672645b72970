// SPDX-License-Identifier: MIT
// A system call that a signal interrupted (EINTR) did nothing: it is
// simply made again.
#pragma once

#include <cerrno>

namespace Fonctions {

// Makes call() until it does not fail with EINTR, and returns what it
// returned last (-1 with errno set on a failure).
template <typename Call> auto RetryOnInterrupt(Call call) -> decltype(call())
{
    for (;;) {
        const auto result = call();
        if (result >= 0 || errno != EINTR)
            return result;
    }
}

} // namespace Fonctions
