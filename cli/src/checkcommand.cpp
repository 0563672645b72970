// SPDX-License-Identifier: MIT
#include "checkcommand.h"

#include "console.h"
#include "consolehost.h"
#include <fonctions/fonctions.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Dererezi {

namespace {

using Fonctions::Typeset;

// "1,1 Mo".
std::string Megabytes(std::uint64_t bytes)
{
    const std::uint64_t tenths = (bytes * 10 + 524288) / 1048576;
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " Mo";
}

// A damaged set: each problem on stderr, then the parts to fetch again.
void ReportProblems(const Fonctions::SetVerification& v, const std::string& side)
{
    // Failures go where the tool's other failures go, one line each.
    for (const auto& p : v.problems)
        Console::Write(stderr, Typeset("dererezi : " + p.description + "\n"));
    std::string names;
    std::size_t parts = 0;
    for (const auto& p : v.problems) {
        if (p.part == 0)
            continue; // the whole file: no part to name
        names += (names.empty() ? "" : ", ") + Fonctions::Printable(Fonctions::SplitPath(p.path, true));
        ++parts;
    }
    if (parts > 0) {
        const std::string count = std::to_string(parts) + (parts > 1 ? " parties" : " partie");
        // The names follow the typeset words as they are.
        Console::Write(
            stderr,
            Typeset("dererezi : " + count + " sur " + std::to_string(v.partCount) + " à récupérer à nouveau : ") +
                names + ".\n");
    }
    if (!v.sideFileUsed)
        Console::Write(stderr,
                       Typeset(v.plainSet ? std::string("dererezi : sans fichier de contrôle, le contenu "
                                                        "des parties n'a pas été vérifié.\n")
                                          : "dererezi : sans fichier de contrôle " + side +
                                       ", le contenu des parties n'a pas été vérifié.\n"));
}

// A sound set: what a join would make of it, on stdout.
void ReportSound(const std::string& firstPartPath, const Fonctions::SetVerification& v,
                 const Fonctions::JoinOptions& options, const std::string& side)
{
    const Fonctions::SetInfo info = Fonctions::CheckSet(firstPartPath, options);
    const auto line = [](const std::string& label, const std::string& value) {
        Console::Write(stdout, Typeset(label + " : ") + value + "\n");
    };
    line("Parties", std::to_string(info.partCount));
    if (v.plainSet)
        Console::Write(stdout, "Jeu sans en-tête, fait par un autre programme\n");
    else
        line("Extension", Fonctions::Printable(info.extension));
    line("Fichier reconstitué", Fonctions::Printable(info.outputPath));
    line("Taille", std::to_string(info.outputSize) + " octets");
    // The set keeps three characters of the name: when the join does not
    // give back the name the side file records, say what it was. A plain
    // set keeps the whole name.
    const std::string original = v.plainSet ? std::string() : Fonctions::RecordedSourceName(firstPartPath);
    const auto givenBack = Fonctions::RebuiltNameOf(original);
    if (!original.empty() &&
        (!givenBack || givenBack->changed || givenBack->name != Fonctions::SplitPath(info.outputPath, true)))
        line("Nom d'origine", Fonctions::Printable(original));
    if (!v.checks.empty()) {
        std::string checks;
        for (const auto& check : v.checks)
            checks += (checks.empty() ? "" : ", ") + check;
        line("Contenu vérifié", checks + ".");
    }
    if (!v.unchecked.empty())
        Console::Write(stdout, Fonctions::ContentNotVerified(v.unchecked) + "\n");
    if (!v.checks.empty() || !v.unchecked.empty())
        return;
    if (v.plainSet)
        line("Contenu non vérifié",
             Typeset("aucun fichier de contrôle (.sfv, .md5, .sha1, .sha256, .sha512, .crc, SHA256SUMS…) "
                     "n'accompagne le jeu ; seules la suite et la longueur des parties ont été vérifiées."));
    else if (v.sideFileUsed)
        line("Contenu",
             Typeset("les " + std::to_string(v.partCount) + " parties ont le CRC32 que donne le fichier de contrôle " +
                     side + "."));
    else
        line("Contenu non vérifié",
             Typeset("aucun fichier de contrôle (" + side +
                     ") : seule la structure du jeu a été vérifiée (en-tête, présence et "
                     "longueur des parties)."));
}

// What killed runs left beside the set, in one line, and how to clear
// it; with details, every file by name.
void ReportLeftovers(const std::string& firstPartPath, const Fonctions::SetVerification& v,
                     const Fonctions::JoinOptions& options, bool details, bool clean)
{
    const std::size_t n = v.leftovers.size();
    const bool many = n > 1;
    std::string line = Typeset("dererezi : " + std::to_string(n) +
                               (many ? " fichiers de travail cachés laissés" : " fichier de travail caché laissé") +
                               " par une opération interrompue sur le jeu (" + Megabytes(v.leftoverBytes) + ")");
    if (clean) {
        line += many ? " n'ont pas pu être supprimés" : " n'a pas pu être supprimé";
    } else {
        // The command as it is typed: the name is not typeset.
        const std::string command = "dererezi check --clean" +
            std::string(options.plain        ? " --plain"
                            : options.header ? " --header"
                                             : "") +
            " " + Fonctions::Printable(firstPartPath);
        line += "\u00A0; «\u00A0" + command + "\u00A0» " + (many ? "les" : "le") +
            " supprime, comme le prochain split ou join du jeu";
    }
    line += details ? "\u00A0:\n" : many ? " (check --details les nomme).\n" : " (check --details le nomme).\n";
    Console::Write(stderr, line);
    for (const auto& path : details ? v.leftovers : std::vector<std::string>{})
        Console::Write(stderr, "  " + Fonctions::Printable(path) + "\n");
}

} // namespace

int RunCheck(const std::string& firstPartPath, bool showProgress, const Fonctions::JoinOptions& options, bool details,
             bool clean)
{
    ConsoleHost host(showProgress);
    Fonctions::SetVerification v;
    try {
        v = Fonctions::VerifySet(firstPartPath, host, options,
                                 clean ? Fonctions::LeftoverFiles::Clear : Fonctions::LeftoverFiles::List);
    } catch (...) {
        host.EndProgress();
        throw;
    }
    host.EndProgress();
    const std::string side = Fonctions::Quoted(Fonctions::SplitPath(v.sideFilePath, true));
    // The engine's notice said how many went: here, which.
    for (const auto& path : v.cleared)
        Console::Write(stderr, "  " + Fonctions::Printable(path) + "\n");
    if (!v.leftovers.empty())
        ReportLeftovers(firstPartPath, v, options, details, clean);

    if (!v.problems.empty()) {
        ReportProblems(v, side);
        return 1;
    }
    ReportSound(firstPartPath, v, options, side);
    return 0;
}

} // namespace Dererezi
