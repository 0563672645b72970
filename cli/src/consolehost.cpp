// SPDX-License-Identifier: MIT
#include "consolehost.h"

#include <csignal>
#include <cstdio>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

namespace Dererezi {

namespace {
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

void ConsoleHost::Notice(const std::string& text)
{
    EndProgress();
    std::fprintf(stderr, "dererezi : %s\n", text.c_str());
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
    // As everywhere in the program: 1 Mo/s is 1024 × 1024 bytes a second.
    std::fprintf(stderr, "\r%5.1f\u00A0%%  %8.1f Mo/s ", percent, rate);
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

std::atomic<int> Interruption::signal_{ 0 };
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");

#ifdef _WIN32

namespace {

HANDLE operationOver = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event)
{
    const bool closing = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    if (!closing && event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    Interruption::Raise(closing ? SIGTERM : SIGINT);
    // Windows ends the process as soon as this returns from a close, and
    // after 5 s at most: hold it until the clean-up is done.
    if (closing && operationOver)
        ::WaitForSingleObject(operationOver, 4500);
    return TRUE;
}

} // namespace

void Interruption::Catch()
{
    if (!operationOver)
        operationOver = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void Interruption::Release() noexcept
{
    if (operationOver)
        ::SetEvent(operationOver);
}

#else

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

#endif

void ConsoleHost::EndProgress()
{
    if (lineShown_) {
        std::fputs("\r                         \r", stderr);
        std::fflush(stderr);
        lineShown_ = false;
    }
}

} // namespace Dererezi
