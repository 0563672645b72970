// SPDX-License-Identifier: MIT
#include "console.h"

#include <csignal>

#include <unistd.h>

namespace Dererezi {

void Console::Prepare()
{
    // A file-size limit (ulimit -f) must end in an error message and a
    // clean-up, not in a signal that kills the process half-way; a reader
    // that went away, in a write error once the work is done.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

std::vector<std::string> Console::Arguments(int argc, char** argv)
{
    return std::vector<std::string>(argv + 1, argv + argc);
}

bool Console::IsTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) != 0;
}

void Console::Write(std::FILE* stream, std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stream);
}

std::string_view Console::StoppingHelp()
{
    return "Ctrl+C, SIGTERM ou SIGHUP arrête l'opération sans rien laisser derrière\n"
           "elle.\n"
           "\n"
           "Code de sortie : 0 en cas de succès, 1 en cas d'échec, 2 si la commande est\n"
           "mal formée, 130, 143 ou 129 si l'opération a été interrompue par SIGINT\n"
           "(Ctrl+C), SIGTERM ou SIGHUP.\n";
}

} // namespace Dererezi
