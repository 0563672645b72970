// SPDX-License-Identifier: MIT
#include "boxes/desktopshellopenservice.h"

#include <QDir>

#include <windows.h>
#include <shellapi.h>

// The shell's "open" verb, as the design asks: no owner window, no
// parameters, no directory, shown normally. No error box of the shell's:
// the window says itself where the page is when the shell cannot open it.
bool DesktopShellOpenService::open(const QUrl& url)
{
    const QString target = url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : url.toString();
    const std::wstring file = target.toStdWString();
    SHELLEXECUTEINFOW request{};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_FLAG_NO_UI;
    request.lpVerb = L"open";
    request.lpFile = file.c_str();
    request.lpParameters = L"";
    request.lpDirectory = L"";
    request.nShow = SW_SHOWNORMAL;
    return ShellExecuteExW(&request) != FALSE;
}
