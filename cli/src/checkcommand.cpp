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

    if (!v.problems.empty()) {
        // Failures go where the tool's other failures go, one line each.
        for (const auto& p : v.problems)
            std::fprintf(stderr, "dererezi : %s\n", p.description.c_str());
        std::string names;
        for (const auto& p : v.problems)
            names += (names.empty() ? "" : ", ") + Fonctions::Printable(Fonctions::SplitPath(p.path, true));
        std::fprintf(stderr, "dererezi : %zu partie%s sur %d à récupérer à nouveau : %s.\n", v.problems.size(),
                     v.problems.size() > 1 ? "s" : "", v.partCount, names.c_str());
        if (!v.sideFileUsed)
            std::fprintf(stderr, "dererezi : sans fichier de contrôle %s, le contenu des parties n'a pas été "
                                 "vérifié.\n",
                         side.c_str());
        return 1;
    }

    // The parts are sound: what a join would make of them.
    const Fonctions::SetInfo info = Fonctions::CheckSet(firstPartPath);
    std::printf("Parties : %d\n", info.partCount);
    std::printf("Extension : %s\n", Fonctions::Printable(info.extension).c_str());
    std::printf("Fichier reconstitué : %s\n", Fonctions::Printable(info.outputPath).c_str());
    std::printf("Taille : %llu octets\n", static_cast<unsigned long long>(info.outputSize));
    // The set keeps three characters of the name: when the join does not
    // give back the name the side file records, say what it was.
    const std::string original = Fonctions::RecordedSourceName(firstPartPath);
    const auto givenBack = Fonctions::RebuiltNameOf(original);
    if (!original.empty() &&
        (!givenBack || givenBack->changed || givenBack->name != Fonctions::SplitPath(info.outputPath, true)))
        std::printf("Nom d'origine : %s\n", Fonctions::Printable(original).c_str());
    if (v.sideFileUsed)
        std::printf("Contenu : les %d parties ont le CRC32 que donne le fichier de contrôle %s.\n", v.partCount,
                    side.c_str());
    else
        std::printf("Contenu non vérifié : sans fichier de contrôle %s, seule la structure du jeu a été "
                    "vérifiée (en-tête, présence et longueur des parties).\n",
                    side.c_str());
    return 0;
}

} // namespace Dererezi
