// SPDX-License-Identifier: MIT
#include "consolehost.h"

#include "console.h"
#include "interruption.h"

#include <cstdio>

namespace Dererezi {

namespace {
// The progress line is redrawn at most this often, so a fast engine does not flood the terminal.
constexpr std::chrono::milliseconds kRedrawEvery{ 200 };
}

ConsoleHost::ConsoleHost(bool showProgress)
    : showProgress_(showProgress),
      start_(Clock::now()),
      lastPump_(start_),
      lastDraw_(start_)
{
}

void ConsoleHost::PumpEvents()
{
    const auto now = Clock::now();
    // For the first pump, the gap is measured from construction, since lastPump_ starts at start_.
    const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(now - lastPump_);
    if (gap > longestGap_)
        longestGap_ = gap;
    lastPump_ = now;
    ++pumps_;
}

void ConsoleHost::ShowMessage(const std::string& text, const std::string&)
{
    // Erases the progress line first so the message starts on a clean line; the title is ignored.
    EndProgress();
    Console::Write(stdout, text + "\n");
    std::fflush(stdout);
}

void ConsoleHost::Notice(const std::string& text)
{
    EndProgress();
    Console::Write(stderr, "dererezi : " + text + "\n");
}

void ConsoleHost::Progress(const Fonctions::ProgressInfo& progress)
{
    const std::uint64_t done = progress.done;
    const std::uint64_t total = progress.total;
    if (!showProgress_)
        return;
    const auto now = Clock::now();
    // The first draw always passes because lineShown_ is false.
    if (lineShown_ && now - lastDraw_ < kRedrawEvery)
        return;
    lastDraw_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    // A zero total shows 100 %. Example: 50 of 200 bytes gives 25.0; 3 MiB after 2 s gives 1.5
    // Mo/s.
    const double percent = total ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0;
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds / (1024.0 * 1024.0) : 0.0;
    // As everywhere in the program: 1 Mo/s is 1024 × 1024 bytes a second.
    char line[64];
    // The leading \r makes each draw overwrite the previous one.
    std::snprintf(line, sizeof line, "\r%5.1f\u00A0%%  %8.1f Mo/s ", percent, rate);
    Console::Write(stderr, line);
    std::fflush(stderr);
    lineShown_ = true;
}

bool ConsoleHost::CancelRequested()
{
    return Interruption::Signal() != 0;
}

void ConsoleHost::Finished(const Fonctions::EngineResult& result)
{
    result_ = result;
}

void ConsoleHost::EndProgress()
{
    if (lineShown_) {
        // The 25 spaces cover the roughly 22 columns drawn by Progress, then \r returns to the
        // line start.
        Console::Write(stderr, "\r                         \r");
        std::fflush(stderr);
        lineShown_ = false;
    }
}

} // namespace Dererezi
