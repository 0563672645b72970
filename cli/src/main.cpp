// dererezi: cuts a file into a part set and joins it back, from a shell.
#include "commandline.h"
#include "consolehost.h"
#include "fonctions.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kBadUsage = 2;

const char* const kUsage =
    "Utilisation :\n"
    "  dererezi split FICHIER [--size KO]   découpe FICHIER en parties de KO kilo-octets\n"
    "                                       (1400 par défaut) : film.avi donne film.001, film.002...\n"
    "  dererezi join PREMIERE_PARTIE        rassemble le jeu dont PREMIERE_PARTIE (*.001) est la\n"
    "                                       première partie : film.001 donne film_Qorvan.avi\n"
    "  dererezi check PREMIERE_PARTIE       vérifie un jeu comme le ferait join, sans rien écrire\n"
    "  dererezi --help                      affiche cette aide\n"
    "  dererezi --version                   affiche la version\n"
    "\n"
    "Option de split et join : --stats affiche sur la sortie d'erreur le nombre d'appels\n"
    "de la pompe d'événements et le plus long écart entre deux appels.\n"
    "\n"
    "Code de sortie : 0 en cas de succès, 1 en cas d'échec, 2 si la commande est mal formée.\n";

// Raised when the user asks a running split or join to stop.
std::atomic<bool> cancelRequested{false};

#ifdef _WIN32
// Set once the operation is over, cleaned up or not.
HANDLE operationOver = nullptr;

// Ctrl+C, Ctrl+Break and closing the console window stop the operation
// the way an error would: its temporaries go, older files stay.
BOOL WINAPI OnConsoleControl(DWORD event)
{
    cancelRequested.store(true);
    // Windows ends the process as soon as this returns from a close (and
    // after 5 s at most): hold it until the clean-up is done.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT)
        ::WaitForSingleObject(operationOver, 4500);
    return TRUE;
}

// Only while an operation runs: elsewhere, Ctrl+C ends the tool at once,
// which loses nothing.
class CancelOnConsoleControl {
public:
    CancelOnConsoleControl()
    {
        operationOver = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    }
    ~CancelOnConsoleControl()
    {
        ::SetEvent(operationOver);
        ::SetConsoleCtrlHandler(OnConsoleControl, FALSE);
    }
    CancelOnConsoleControl(const CancelOnConsoleControl&) = delete;
    CancelOnConsoleControl& operator=(const CancelOnConsoleControl&) = delete;
};

bool StderrIsTerminal()
{
    // _isatty() also says yes for NUL: only a console has a console mode.
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

// Texts are UTF-8; the console shows them so, and gets its own code page
// back when the tool ends.
class Utf8Console {
public:
    Utf8Console() : previous_(::GetConsoleOutputCP()) { ::SetConsoleOutputCP(CP_UTF8); }
    ~Utf8Console()
    {
        if (previous_)
            ::SetConsoleOutputCP(previous_);
    }
    Utf8Console(const Utf8Console&) = delete;
    Utf8Console& operator=(const Utf8Console&) = delete;

private:
    UINT previous_;
};
#else
bool StderrIsTerminal()
{
    return isatty(fileno(stderr)) != 0;
}
#endif

void PrintStats(const Dererezi::ConsoleHost& host)
{
    std::fprintf(stderr, "dererezi : %d appels de la pompe d'événements, plus long écart = %.1f ms\n",
                 host.pumpCount(), static_cast<double>(host.longestGap().count()) / 1000.0);
}

int Run(const Dererezi::CommandLine& cl)
{
    using Action = Dererezi::CommandLine::Action;
    switch (cl.action) {
    case Action::Help:
        std::fputs(kUsage, stdout);
        return kSuccess;
    case Action::Version:
        std::printf("dererezi %s (Qorvan Dererezi)\n", QORVAN_VERSION);
        return kSuccess;
    case Action::Check: {
        const Fonctions::SetInfo info = Fonctions::CheckSet(cl.path);
        std::printf("Parties : %d\n", info.partCount);
        std::printf("Extension : %s\n", info.extension.c_str());
        std::printf("Fichier reconstitué : %s\n", info.outputPath.c_str());
        std::printf("Taille : %llu octets\n", static_cast<unsigned long long>(info.outputSize));
        return kSuccess;
    }
    case Action::Split:
    case Action::Join: {
#ifdef _WIN32
        const CancelOnConsoleControl cancelOnControl;
#endif
        Dererezi::ConsoleHost host(StderrIsTerminal(), &cancelRequested);
        try {
            if (cl.action == Action::Split)
                Fonctions::SplitFile(cl.path, cl.sizeKb, host);
            else
                Fonctions::JoinFiles(cl.path, host);
        } catch (...) {
            host.EndProgress();
            throw;
        }
        host.EndProgress();
        if (cl.stats)
            PrintStats(host);
        return kSuccess;
    }
    }
    return kFailure;
}

// The engine takes UTF-8 paths; Windows hands argv over in its ANSI code
// page, so the arguments are read again from the wide command line.
std::vector<std::string> Arguments(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc, (void)argv;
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
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

} // namespace

int main(int argc, char** argv)
{
#ifndef _WIN32
    // A file-size limit (ulimit -f) must end in an error message and a
    // clean-up, not in a signal that kills the process half-way.
    std::signal(SIGXFSZ, SIG_IGN);
#else
    const Utf8Console console;
#endif
    const std::vector<std::string> args = Arguments(argc, argv);
    const auto cl = Dererezi::CommandLine::Parse(args);
    if (!cl.error.empty()) {
        std::fprintf(stderr, "dererezi : %s\nEssayez « dererezi --help ».\n", cl.error.c_str());
        return kBadUsage;
    }
    try {
        const int code = Run(cl);
        // What the tool prints is its answer: output that never arrived
        // (a full disk, a closed pipe) is a failure, not a success.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fputs("dererezi : impossible d'écrire sur la sortie standard.\n", stderr);
            return kFailure;
        }
        return code;
    } catch (const Fonctions::EngineError& e) {
        std::fprintf(stderr, "dererezi : %s\n", e.what());
    } catch (const std::bad_alloc&) {
        std::fputs("dererezi : mémoire insuffisante.\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dererezi : erreur inattendue : %s\n", e.what());
    }
    return kFailure;
}
