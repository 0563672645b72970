// SPDX-License-Identifier: MIT
// How an operation in the terminal is asked to stop: signals on POSIX, the
// console's control events on Windows (interruption_posix.cpp,
// interruption_windows.cpp, chosen by CMake).
#pragma once

#include <atomic>

namespace Dererezi {

// The number of the first signal (SIGINT, SIGTERM, SIGHUP; on Windows,
// SIGINT for a console's Ctrl+C or Ctrl+Break, SIGTERM for its window being
// closed) received since Interruption::Catch(), 0 if none.
class Interruption {
public:
    static void Catch();
    static int Signal() noexcept { return signal_.load(); }
    // From the handler: the first signal is the one reported.
    static void Raise(int number) noexcept
    {
        int none = 0;
        signal_.compare_exchange_strong(none, number);
    }
    // The operation is over, cleaned up or not: a closing console window
    // (Windows), held until now, may end the process.
    static void Release() noexcept;

private:
    static std::atomic<int> signal_;
};

} // namespace Dererezi
