#include "consolehost.h"

#include <cstdio>

namespace Dererezi {

namespace {
constexpr std::chrono::milliseconds kRedrawEvery{200};
}

ConsoleHost::ConsoleHost(bool showProgress, const std::atomic<bool>* cancel)
    : showProgress_(showProgress), cancel_(cancel), start_(Clock::now()), lastPump_(start_), lastDraw_(start_)
{
}

bool ConsoleHost::CancelRequested()
{
    return cancel_ && cancel_->load();
}

void ConsoleHost::PumpEvents()
{
    const auto now = Clock::now();
    const auto gap = std::chrono::duration_cast<std::chrono::microseconds>(now - lastPump_);
    if (gap > longestGap_)
        longestGap_ = gap;
    lastPump_ = now;
    ++pumps_;
}

void ConsoleHost::ShowMessage(const std::string& text, const std::string&)
{
    EndProgress();
    std::fputs(text.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void ConsoleHost::Progress(const Fonctions::ProgressInfo& progress)
{
    const std::uint64_t done = progress.done;
    const std::uint64_t total = progress.total;
    if (!showProgress_)
        return;
    const auto now = Clock::now();
    if (lineShown_ && now - lastDraw_ < kRedrawEvery)
        return;
    lastDraw_ = now;
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double percent = total ? 100.0 * static_cast<double>(done) / static_cast<double>(total) : 100.0;
    const double rate = seconds > 0 ? static_cast<double>(done) / seconds / (1024.0 * 1024.0) : 0.0;
    std::fprintf(stderr, "\r%5.1f %%  %8.1f Mio/s ", percent, rate);
    std::fflush(stderr);
    lineShown_ = true;
}

void ConsoleHost::EndProgress()
{
    if (lineShown_) {
        std::fputs("\r                         \r", stderr);
        std::fflush(stderr);
        lineShown_ = false;
    }
}

} // namespace Dererezi
