// SPDX-License-Identifier: MIT
#include "interruption.h"

#include <csignal>

#include <windows.h>

namespace Dererezi {

std::atomic<int> Interruption::signal_{ 0 };
static_assert(std::atomic<int>::is_always_lock_free, "read from a console control handler");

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

} // namespace Dererezi
