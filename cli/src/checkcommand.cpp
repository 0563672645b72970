// SPDX-License-Identifier: MIT
#include "checkcommand.h"

#include "consolehost.h"
#include "fonctions.h"

#include <cstdio>

namespace Dererezi {

int RunCheck(const std::string& firstPartPath, bool showProgress)
{
    ConsoleHost host(showProgress);
    Fonctions::SetVerification v;
    try {
        v = Fonctions::VerifySet(firstPartPath, host);
    } catch (...) {
        host.EndProgress();
        throw;
    }
    host.EndProgress();
    const std::string side = Fonctions::Quoted(Fonctions::SplitPath(v.sideFilePath, true));
    // What killed runs left beside the set; the next split or join of it
    // removes them.
    for (const auto& path : v.leftovers)
        std::fprintf(stderr, "dererezi : fichier laissé par une opération interrompue : %s\n",
                     Fonctions::Quoted(path).c_str());

    using Fonctions::Typeset;
    if (!v.problems.empty()) {
        // Failures go where the tool's other failures go, one line each.
        for (const auto& p : v.problems)
            std::fputs(Typeset("dererezi : " + p.description + "\n").c_str(), stderr);
        std::string names;
        for (const auto& p : v.problems)
            names += (names.empty() ? "" : ", ") + Fonctions::Printable(Fonctions::SplitPath(p.path, true));
        const std::string count = std::to_string(v.problems.size()) + (v.problems.size() > 1 ? " parties" : " partie");
        // The names follow the typeset words as they are.
        std::fputs((Typeset("dererezi : " + count + " sur " + std::to_string(v.partCount) +
                            " à récupérer à nouveau : ") +
                    names + ".\n")
                       .c_str(),
                   stderr);
        if (!v.sideFileUsed)
            std::fputs(Typeset("dererezi : sans fichier de contrôle " + side +
                               ", le contenu des parties n'a pas été vérifié.\n")
                           .c_str(),
                       stderr);
        return 1;
    }

    // The parts are sound: what a join would make of them.
    const Fonctions::SetInfo info = Fonctions::CheckSet(firstPartPath);
    const auto line = [](const std::string& label, const std::string& value) {
        std::fputs((Typeset(label + " : ") + value + "\n").c_str(), stdout);
    };
    line("Parties", std::to_string(info.partCount));
    line("Extension", Fonctions::Printable(info.extension));
    line("Fichier reconstitué", Fonctions::Printable(info.outputPath));
    line("Taille", std::to_string(info.outputSize) + " octets");
    // The set keeps three characters of the name: when the join does not
    // give back the name the side file records, say what it was.
    const std::string original = Fonctions::RecordedSourceName(firstPartPath);
    const auto givenBack = Fonctions::RebuiltNameOf(original);
    if (!original.empty() &&
        (!givenBack || givenBack->changed || givenBack->name != Fonctions::SplitPath(info.outputPath, true)))
        line("Nom d'origine", Fonctions::Printable(original));
    if (v.sideFileUsed)
        line("Contenu", Typeset("les " + std::to_string(v.partCount) +
                                " parties ont le CRC32 que donne le fichier de contrôle " + side + "."));
    else
        line("Contenu non vérifié", Typeset("sans fichier de contrôle " + side +
                                            ", seule la structure du jeu a été vérifiée (en-tête, présence et "
                                            "longueur des parties)."));
    return 0;
}

} // namespace Dererezi
