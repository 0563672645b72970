#include "checkcommand.h"

#include "consolehost.h"
#include "fonctions.h"

#include <cstdio>

namespace Dererezi {

int RunCheck(const std::string& firstPartPath, bool showProgress, bool plain)
{
    ConsoleHost host(showProgress);
    Fonctions::SetVerification v;
    const Fonctions::JoinOptions options{.plain = plain};
    try {
        v = Fonctions::VerifySet(firstPartPath, host, options);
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

    if (!v.problems.empty()) {
        // Failures go where the tool's other failures go, one line each.
        for (const auto& p : v.problems)
            std::fprintf(stderr, "dererezi : %s\n", p.description.c_str());
        std::string names;
        std::size_t parts = 0;
        for (const auto& p : v.problems) {
            if (p.part == 0)
                continue; // the whole file: no part to name
            names += (names.empty() ? "" : ", ") + Fonctions::Printable(Fonctions::SplitPath(p.path, true));
            ++parts;
        }
        if (parts > 0)
            std::fprintf(stderr, "dererezi : %zu partie%s sur %d à récupérer à nouveau : %s.\n", parts,
                         parts > 1 ? "s" : "", v.partCount, names.c_str());
        if (!v.sideFileUsed && v.plainSet)
            std::fputs("dererezi : sans fichier de contrôle, le contenu des parties n'a pas été vérifié.\n", stderr);
        else if (!v.sideFileUsed)
            std::fprintf(stderr, "dererezi : sans fichier de contrôle %s, le contenu des parties n'a pas été "
                                 "vérifié.\n",
                         side.c_str());
        return 1;
    }

    // The parts are sound: what a join would make of them.
    const Fonctions::SetInfo info = Fonctions::CheckSet(firstPartPath, options);
    std::printf("Parties : %d\n", info.partCount);
    if (v.plainSet)
        std::printf("Jeu sans en-tête, fait par un autre programme\n");
    else
        std::printf("Extension : %s\n", Fonctions::Printable(info.extension).c_str());
    std::printf("Fichier reconstitué : %s\n", Fonctions::Printable(info.outputPath).c_str());
    std::printf("Taille : %llu octets\n", static_cast<unsigned long long>(info.outputSize));
    // The set keeps three characters of the name: when the join does not
    // give back the name the side file records, say what it was. A plain
    // set keeps the whole name.
    const std::string original = v.plainSet ? std::string() : Fonctions::RecordedSourceName(firstPartPath);
    const auto givenBack = Fonctions::RebuiltNameOf(original);
    if (!original.empty() &&
        (!givenBack || givenBack->changed || givenBack->name != Fonctions::SplitPath(info.outputPath, true)))
        std::printf("Nom d'origine : %s\n", Fonctions::Printable(original).c_str());
    if (!v.checks.empty()) {
        std::printf("Contenu vérifié :");
        for (const auto& check : v.checks)
            std::printf("%s %s", &check == &v.checks.front() ? "" : ",", check.c_str());
        std::printf(".\n");
    } else if (v.plainSet)
        std::printf("Contenu non vérifié : aucun fichier de contrôle (.sfv, .md5, .sha1, .sha256, .sha512, .crc) "
                    "n'accompagne le jeu ; seules la suite et la longueur des parties ont été vérifiées.\n");
    else if (v.sideFileUsed)
        std::printf("Contenu : les %d parties ont le CRC32 que donne le fichier de contrôle %s.\n", v.partCount,
                    side.c_str());
    else
        std::printf("Contenu non vérifié : sans fichier de contrôle %s, seule la structure du jeu a été "
                    "vérifiée (en-tête, présence et longueur des parties).\n",
                    side.c_str());
    return 0;
}

} // namespace Dererezi
