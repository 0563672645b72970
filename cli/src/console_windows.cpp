// SPDX-License-Identifier: MIT
#include "console.h"

#include <io.h>
#include <windows.h>
#include <shellapi.h>

namespace Dererezi {

namespace {

// The console behind stream, or nullptr when it goes to a file, a pipe or
// NUL (only a console has a console mode).
HANDLE ConsoleOf(std::FILE* stream)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(::_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode) ? handle : nullptr;
}

std::wstring Widen(std::string_view text)
{
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
    if (size > 0)
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

} // namespace

void Console::Prepare()
{
}

// The C library hands argv over in the ANSI code page, which cannot hold
// every name: the arguments are read again from the wide command line.
std::vector<std::string> Console::Arguments(int, char**)
{
    std::vector<std::string> args;
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) {
        const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(size > 0 ? static_cast<std::size_t>(size - 1) : 0, '\0');
        if (size > 1)
            ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), size, nullptr, nullptr);
        args.push_back(std::move(arg));
    }
    ::LocalFree(wide);
    return args;
}

bool Console::IsTerminal(std::FILE* stream)
{
    return ConsoleOf(stream) != nullptr;
}

// Bytes written to a console are read in its code page (850 or 1252 for
// French), whatever they are: a console gets characters instead.
void Console::Write(std::FILE* stream, std::string_view text)
{
    if (const HANDLE console = ConsoleOf(stream)) {
        std::fflush(stream);
        const std::wstring wide = Widen(text);
        DWORD written = 0;
        if (::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr))
            return;
    }
    std::fwrite(text.data(), 1, text.size(), stream);
}

std::string_view Console::StoppingHelp()
{
    return "Ctrl+C ou Ctrl+Pause (Ctrl+Break), ou la fenêtre de la console fermée,\n"
           "arrête l'opération sans rien laisser derrière elle.\n"
           "\n"
           "Code de sortie (%ERRORLEVEL%) : 0 en cas de succès, 1 en cas d'échec, 2 si\n"
           "la commande est mal formée, 130 si l'opération a été interrompue par Ctrl+C\n"
           "ou Ctrl+Pause.\n";
}

} // namespace Dererezi
