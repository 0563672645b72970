// SPDX-License-Identifier: MIT
#include "app/startarguments.h"

#include <QUrl>

StartArguments StartArguments::parse(const QStringList& args)
{
    StartArguments result;
    for (const QString& arg : args) {
        if (arg == QLatin1String("--"))
            break;
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help"))
            return { Action::Help, {}, {} };
        if (arg == QLatin1String("-V") || arg == QLatin1String("--version"))
            return { Action::Version, {}, {} };
    }
    bool optionsDone = false;
    for (const QString& arg : args) {
        if (!optionsDone && arg == QLatin1String("--")) {
            optionsDone = true;
        } else if (!optionsDone && arg.size() > 1 && arg.startsWith(QLatin1Char('-'))) {
            if (result.action == Action::Run)
                result = { Action::BadUsage, {}, QStringLiteral("option inconnue : « %1 »").arg(arg) };
        } else if (result.path.isEmpty() && result.action == Action::Run) {
            // File managers may hand over an address instead of a path.
            const QUrl url(arg);
            result.path = url.isLocalFile() && arg.startsWith(QLatin1String("file:")) ? url.toLocalFile() : arg;
        } else if (result.action == Action::Run) {
            result = { Action::BadUsage, {}, QStringLiteral("argument en trop : « %1 »").arg(arg) };
        }
    }
    return result;
}

QString StartArguments::usage()
{
    return QStringLiteral("Utilisation : qorvan-dererezi [CHEMIN]\n"
                          "\n"
                          "Ouvre la fenêtre de Qorvan Dererezi, qui découpe un fichier en parties\n"
                          "numérotées (film.001, film.002...) et rassemble un tel jeu de parties.\n"
                          "\n"
                          "Avec CHEMIN, la fenêtre s'ouvre sur le dossier de CHEMIN : un fichier y est\n"
                          "sélectionné, en mode jonction si c'est une première partie (*.001), en mode\n"
                          "découpage sinon ; un dossier est ouvert tel quel. Rien ne démarre seul : le\n"
                          "bouton reste à cliquer. Si CHEMIN n'existe pas, la fenêtre s'ouvre sur son\n"
                          "dossier habituel.\n"
                          "\n"
                          "Options :\n"
                          "  -h, --help       affiche cette aide\n"
                          "  -V, --version    affiche la version\n"
                          "\n"
                          "Code de sortie : 0 quand la fenêtre est fermée, 1 si elle ne peut pas s'ouvrir,\n"
                          "2 si la commande est mal formée.\n");
}

QString StartArguments::version()
{
    return QStringLiteral("qorvan-dererezi " QORVAN_VERSION " (Qorvan Dererezi)\n"
                          "Copyright (c) 2026 Qorvan Corporation\n"
                          "Logiciel libre sous licence MIT, fourni sans aucune garantie.\n");
}
