// SPDX-License-Identifier: MIT
// dererezi: cuts a file into a part set and joins it back, from a shell.
#include "checkcommand.h"
#include "commandline.h"
#include "console.h"
#include "consolehost.h"
#include <fonctions/fonctions.h>
#include "interruption.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace {

using Dererezi::Console;
using Fonctions::Quoted;
using Fonctions::Typeset;

// Our own texts, typeset; names in them are Quoted and stay as they are.
void Say(std::FILE* stream, const std::string& text)
{
    Console::Write(stream, Typeset(text));
}

constexpr int kSuccess = 0;
constexpr int kFailure = 1;
constexpr int kBadUsage = 2;

// Typeset() when printed, followed by Console::StoppingHelp(); within 80
// columns, a console's width.
const char* const kUsage = "Utilisation :\n"
                           "  dererezi split FICHIER [--size KO] [--no-sfv]\n"
                           "      découpe FICHIER en parties de KO kilo-octets (1 à 2097151, 1400 par\n"
                           "      défaut) : film.avi donne film.001, film.002... et film.sfv\n"
                           "  dererezi join PREMIERE_PARTIE [-o | --output DOSSIER]\n"
                           "      rassemble le jeu dont PREMIERE_PARTIE (*.001) est la première partie :\n"
                           "      film.001 donne film_Qorvan.avi, à côté des parties ou dans DOSSIER\n"
                           "      (parties sur un CD ou dans un dossier où l'on ne peut écrire)\n"
                           "  dererezi check PREMIERE_PARTIE [--details] [--clean]\n"
                           "      vérifie un jeu comme le ferait join, sans rien écrire ; avec son\n"
                           "      fichier de contrôle (film.sfv), vérifie aussi le contenu de chaque\n"
                           "      partie et nomme chaque partie abîmée\n"
                           "  dererezi join --plain FICHIER.001\n"
                           "      rassemble un jeu fait par un autre programme, sans en-tête\n"
                           "      (film.avi.001, film.avi.002... donnent film.avi), vérifié avec le\n"
                           "      fichier de contrôle présent (.sfv, .md5, .sha1, .sha256, .sha512 ou\n"
                           "      .crc) ; check --plain le vérifie. Un jeu qui se lit des deux\n"
                           "      façons (une seule partie, la liste d'un autre programme) : --plain\n"
                           "      le joint tel quel, --header en retire l'en-tête de 8 octets\n"
                           "  dererezi split --plain FICHIER\n"
                           "      écrit un jeu pour les autres programmes : film.avi.001, film.avi.002...\n"
                           "      sans en-tête, et film.avi.sfv\n"
                           "  dererezi -h | --help\n"
                           "      affiche cette aide (aussi : dererezi split --help)\n"
                           "  dererezi -V | --version\n"
                           "      affiche la version\n"
                           "\n"
                           "Après --, tout argument est un nom de fichier, même s'il commence par un\n"
                           "tiret.\n"
                           "\n"
                           "Un nouveau jeu (ou fichier rassemblé) n'apparaît qu'une fois écrit en entier\n"
                           "sur le disque ; jusque-là, l'ancien jeu de même nom reste tel quel. Sur un\n"
                           "terminal, la progression s'affiche sur la sortie d'erreur.\n"
                           "\n"
                           "Split écrit aussi film.sfv, le fichier de contrôle : le CRC32 de chaque\n"
                           "partie, que lisent les outils SFV. Join vérifie alors chaque partie et\n"
                           "refuse un jeu abîmé, check nomme chaque partie abîmée ou manquante. Option\n"
                           "de split : --no-sfv n'écrit pas ce fichier.\n"
                           "\n"
                           "Des fichiers de travail cachés laissés par une opération interrompue sont\n"
                           "supprimés par le prochain split ou join du jeu ; check les compte, les\n"
                           "nomme avec --details et les supprime avec --clean (seulement ceux qu'une\n"
                           "opération de Qorvan Dererezi a faits).\n"
                           "\n"
                           "Option de split et join, pour les mesures de performance : --stats affiche\n"
                           "sur la sortie d'erreur combien de fois l'opération a rendu la main et le\n"
                           "plus long intervalle entre deux.\n"
                           "\n";

bool StderrIsTerminal()
{
    return Console::IsTerminal(stderr);
}

// Catches the signals while an operation runs; however it ends, a console
// window being closed (Windows) waits for it to clean up.
class InterruptionScope {
public:
    InterruptionScope() { Dererezi::Interruption::Catch(); }
    ~InterruptionScope() { Dererezi::Interruption::Release(); }
    InterruptionScope(const InterruptionScope&) = delete;
    InterruptionScope& operator=(const InterruptionScope&) = delete;
};

void PrintStats(const Dererezi::ConsoleHost& host)
{
    char gap[32];
    std::snprintf(gap, sizeof gap, "%.1f", static_cast<double>(host.longestGap().count()) / 1000.0);
    Say(stderr,
        "dererezi : " + std::to_string(host.pumpCount()) +
            " appels de la pompe d'événements, plus long écart = " + gap + " ms\n");
}

std::string NameOf(const std::string& path)
{
    return Fonctions::Printable(Fonctions::SplitPath(path, true));
}

// "film.001" or "film.001 … film.005".
std::string Range(const std::vector<std::string>& paths)
{
    if (paths.empty())
        return {};
    if (paths.size() == 1)
        return NameOf(paths.front());
    return NameOf(paths.front()) + " … " + NameOf(paths.back());
}

// 812 octets, 5 Ko, 6,8 Mo, 42 Mo, 1,2 Go: what a user reads at a glance.
std::string Size(std::uint64_t bytes)
{
    if (bytes < 1024)
        return std::to_string(bytes) + " octets";
    if (bytes < (std::uint64_t{ 1 } << 20))
        return std::to_string((bytes + 1023) / 1024) + " Ko";
    const bool giga = bytes >= (std::uint64_t{ 1 } << 30);
    const double value = static_cast<double>(bytes) / static_cast<double>(giga ? 1u << 30 : 1u << 20);
    char text[32];
    if (value < 10)
        std::snprintf(text, sizeof text, "%.1f", value);
    else
        std::snprintf(text, sizeof text, "%.0f", value);
    std::string out = text;
    for (auto& c : out)
        if (c == '.')
            c = ',';
    return out + (giga ? " Go" : " Mo");
}

// The line after the engine's own completion text.
void PrintSummary(const Dererezi::CommandLine& cl, const Fonctions::EngineResult& r)
{
    if (cl.action == Dererezi::CommandLine::Action::Split) {
        const std::size_t n = r.files.size();
        Console::Write(stdout,
                       NameOf(cl.path) + " -> " + Range(r.files) + " (" + std::to_string(n) +
                           (n == 1 ? " partie, " : " parties, ") + Size(r.dataBytes) + ")\n");
    } else {
        Console::Write(stdout, Range(r.read) + " -> " + Range(r.files) + " (" + Size(r.dataBytes) + ")\n");
        // A join that verified nothing does not read like one that did.
        std::string checks;
        for (const auto& check : r.checks)
            checks += (checks.empty() ? "" : ", ") + check;
        if (!checks.empty())
            Console::Write(stdout, Typeset("Contenu vérifié : ") + checks + ".\n");
        if (checks.empty() || !r.unchecked.empty())
            Console::Write(stdout, Fonctions::ContentNotVerified(r.unchecked) + "\n");
    }
}

// What an interrupted operation left, in the message that says it stopped.
void PrintInterrupted(const Dererezi::CommandLine& cl)
{
    std::string left;
    if (cl.action == Dererezi::CommandLine::Action::Split)
        left = "aucune partie de " + Quoted(cl.path) + " n'a été écrite";
    else
        left = "aucun fichier rassemblé n'a été écrit à partir de " + Quoted(cl.path);
    Say(stderr, "dererezi : interrompu : " + left + " ; les fichiers déjà présents sont restés tels quels.\n");
}

// Split or join, with the progress line, the interruption and the lines
// said after the work.
int RunOperation(const Dererezi::CommandLine& cl)
{
    using Action = Dererezi::CommandLine::Action;
    Dererezi::ConsoleHost host(StderrIsTerminal());
    const InterruptionScope interruption;
    try {
        if (cl.action == Action::Split) {
            Fonctions::SplitFile(cl.path, cl.sizeKb, host, { .writeSideFile = !cl.noSideFile, .plain = cl.plain });
        } else {
            Fonctions::JoinFiles(cl.path, host,
                                 { .plain = cl.plain, .header = cl.header, .outputDirectory = cl.outputDirectory });
        }
    } catch (const Fonctions::EngineError& e) {
        host.EndProgress();
        if (e.kind() != Fonctions::ErrorKind::Cancelled || Dererezi::Interruption::Signal() == 0)
            throw;
        PrintInterrupted(cl);
        // As a shell reports a command a signal ended.
        return 128 + Dererezi::Interruption::Signal();
    } catch (...) {
        host.EndProgress();
        throw;
    }
    host.EndProgress();
    // A signal too late to stop anything: the files are in place, and
    // that is what is reported.
    if (!host.result().files.empty()) {
        PrintSummary(cl, host.result());
        // Told once the set is written, never before a refusal: scripts go
        // on as before. A plain set gives the name back whole.
        if (cl.action == Action::Split && !cl.plain)
            if (const std::string notice = Fonctions::RenameNotice(cl.path); !notice.empty())
                Say(stderr, "dererezi : " + notice + "\n");
    } else if (cl.action == Action::Split) // an empty source: nothing to cut
        Say(stdout, Quoted(cl.path) + " est vide : rien à découper, aucun fichier écrit.\n");
    if (cl.stats)
        PrintStats(host);
    return kSuccess;
}

const char* const kLicence = "Copyright (c) 2026 Qorvan Corporation\n"
                             "Logiciel libre sous licence MIT, fourni sans aucune garantie.\n";

int Run(const Dererezi::CommandLine& cl)
{
    using Action = Dererezi::CommandLine::Action;
    switch (cl.action) {
    case Action::Help: Say(stdout, kUsage + std::string(Console::StoppingHelp())); return kSuccess;
    case Action::Version:
        Console::Write(stdout, std::string("dererezi ") + QORVAN_VERSION + " (Qorvan Dererezi)\n" + kLicence);
        return kSuccess;
    case Action::Check: {
        const InterruptionScope interruption;
        try {
            return Dererezi::RunCheck(cl.path, StderrIsTerminal(), { .plain = cl.plain, .header = cl.header },
                                      cl.details, cl.clean);
        } catch (const Fonctions::EngineError& e) {
            if (e.kind() != Fonctions::ErrorKind::Cancelled || Dererezi::Interruption::Signal() == 0)
                throw;
            Say(stderr,
                "dererezi : interrompu : vérification de " + Quoted(cl.path) + " arrêtée, rien n'a été modifié.\n");
            return 128 + Dererezi::Interruption::Signal();
        }
    }
    case Action::Split:
    case Action::Join: return RunOperation(cl);
    }
    return kFailure;
}

// A refused first part that is a plain set: how to join it all the same.
// Never done unasked: a damaged header of ours looks the same.
void PrintPlainHint(const Dererezi::CommandLine& cl)
{
    using Action = Dererezi::CommandLine::Action;
    if (cl.plain || cl.header || (cl.action != Action::Join && cl.action != Action::Check))
        return;
    const auto set = Fonctions::FindPlainSet(cl.path);
    if (!set)
        return;
    const auto notice =
        Fonctions::PlainSetNoticeFor(Quoted(Fonctions::SplitPath(cl.path, true)), *set, Size(set->size));
    const std::string output = Quoted(Fonctions::SplitPath(set->outputPath, true));
    const bool join = cl.action == Action::Join;
    const std::string command = std::string("dererezi ") + (join ? "join" : "check") + " --plain " +
        Fonctions::Printable(set->firstPartPath.empty() ? cl.path : set->firstPartPath);
    const std::string todo = join ? "Pour le joindre tel quel en " + output : "Pour le vérifier tel quel";
    if (!set->bothReadings.empty()) {
        const std::string ours =
            std::string("dererezi ") + (join ? "join" : "check") + " --header " + Fonctions::Printable(cl.path);
        Say(stderr,
            "dererezi : " + todo + " (" + notice.parts + ") : " + command + "\n" +
                (join ? "dererezi : Pour en retirer l'en-tête de 8 octets, en " +
                         Quoted(Fonctions::SplitPath(set->oursOutputPath, true))
                      : std::string("dererezi : Pour le vérifier comme un jeu de Qorvan Dererezi")) +
                " : " + ours + "\n");
        return;
    }
    if (set->damagedHeader.empty())
        Say(stderr, "dererezi : " + notice.finding + " " + todo + " : " + command + "\n");
    else
        Say(stderr,
            "dererezi : " + notice.finding +
                " si le jeu vient de Qorvan Dererezi, récupérez à nouveau cette partie. S'il vient d'un autre "
                "programme (" +
                notice.parts + ") : " + command + " (ces 8 octets compris).\n");
}

} // namespace

int main(int argc, char** argv)
{
    Console::Prepare();
    const std::vector<std::string> args = Console::Arguments(argc, argv);
    const auto cl = Dererezi::CommandLine::Parse(args);
    if (!cl.error.empty()) {
        // Parse() quotes what it names with Quoted().
        Say(stderr, "dererezi : " + cl.error + "\nEssayez « dererezi --help ».\n");
        return kBadUsage;
    }
    try {
        const int code = Run(cl);
        if (std::fflush(stdout) == 0 && !std::ferror(stdout))
            return code;
        // What help, version and check print is their answer: output that
        // never arrived (a full disk, a closed pipe) is a failure. Split and
        // join answer with files already in place: the lost line changes
        // nothing done, and a script must not undo or redo it.
        using Action = Dererezi::CommandLine::Action;
        const bool filesAnswer = cl.action == Action::Split || cl.action == Action::Join;
        Say(stderr,
            filesAnswer ? "dererezi : la sortie standard n'a pu être écrite ; l'opération, elle, est faite.\n"
                        : "dererezi : impossible d'écrire sur la sortie standard.\n");
        return filesAnswer ? code : kFailure;
    } catch (const Fonctions::EngineError& e) {
        // The engine's messages quote names with Quoted().
        Say(stderr, "dererezi : " + std::string(e.what()) + "\n");
        PrintPlainHint(cl);
    } catch (const std::bad_alloc&) {
        Say(stderr, "dererezi : mémoire insuffisante.\n");
    } catch (const std::exception& e) {
        Say(stderr, "dererezi : erreur inattendue : " + std::string(e.what()) + "\n");
    }
    return kFailure;
}
