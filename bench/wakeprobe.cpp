// SPDX-License-Identifier: MIT
// A bystander: sleeps 5 ms again and again for the given seconds and prints
// the longest it overslept. Run beside a copy, it shows how late this
// machine wakes any waiting thread, whatever the program doing the copy.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    const auto nap = std::chrono::milliseconds(5);
    Clock::duration worst{};
    while (Clock::now() < end) {
        const auto start = Clock::now();
        std::this_thread::sleep_for(nap);
        worst = std::max(worst, Clock::now() - start - nap);
    }
    std::printf("%.1f\n", std::chrono::duration<double, std::milli>(worst).count());
}
