// SPDX-License-Identifier: MIT
#include "app/startarguments.h"

#include <QUrl>

#include <optional>

namespace {

using Mode = PathOpener::Mode;

// Only action and error are set; every other field keeps the value of a default-built
// StartArguments, so main reports error and opens nothing.
StartArguments badUsage(const QString& error)
{
    StartArguments result;
    result.action = StartArguments::Action::BadUsage;
    result.error = error;
    return result;
}

// File managers may hand over an address instead of a path.
QString localPath(const QString& arg)
{
    const QUrl url(arg);
    return url.isLocalFile() && arg.startsWith(QLatin1String("file:")) ? url.toLocalFile() : arg;
}

// The mode a --decouper or --joindre (with or without "=CHEMIN") asks for.
std::optional<Mode> modeOption(const QString& arg)
{
    // section keeps what precedes the first '=', so "--joindre" and "--joindre=/x/a.001" both
    // match, while "--joindrex" matches neither.
    const QString name = arg.section(u'=', 0, 0);
    if (name == QLatin1String("--decouper"))
        return Mode::Split;
    if (name == QLatin1String("--joindre"))
        return Mode::Join;
    return std::nullopt;
}

} // namespace

StartArguments StartArguments::parse(const QStringList& args)
{
    // This first pass lets help and version win wherever they stand before "--", even after an
    // unknown option or a doubled mode: "--foo --help" prints the help, not an error.
    for (const QString& arg : args) {
        if (arg == QLatin1String("--"))
            break;
        if (arg == QLatin1String("-h") || arg == QLatin1String("--help"))
            return { Action::Help, Mode::Unchanged, {}, {}, {} };
        if (arg == QLatin1String("-V") || arg == QLatin1String("--version"))
            return { Action::Version, Mode::Unchanged, {}, {}, {} };
    }
    StartArguments result;
    QStringList paths;
    std::optional<QString> modePath;
    bool optionsDone = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // After the first "--", every argument is a path, even one starting with '-' or a second
        // "--", since the later branches all test optionsDone.
        if (!optionsDone && arg == QLatin1String("--")) {
            optionsDone = true;
        } else if (const auto mode = optionsDone ? std::nullopt : modeOption(arg)) {
            // Once a mode was taken, any further --decouper or --joindre, the same or the other,
            // ends the parse as bad usage.
            if (result.mode != Mode::Unchanged)
                return badUsage(QStringLiteral("une seule de --decouper et --joindre, une seule fois"));
            result.mode = *mode;
            // The path is the next argument whatever it looks like
            // ("--decouper -film.avi" splits "-film.avi"); none, as a
            // launcher's action starts it, opens the mode alone.
            const bool joined = arg.contains(u'=');
            // Without '=', the next argument is consumed by advancing i, even "--", which then
            // becomes a path while options stay open. A mode option given last leaves modePath
            // unset. "--decouper=" gives an empty modePath, which is ignored below.
            if (joined || i + 1 < args.size())
                modePath = localPath(joined ? arg.section(u'=', 1) : args[++i]);
        } else if (!optionsDone && arg.size() > 1 && arg.startsWith(u'-')) {
            // A lone "-" has size 1 and so falls through to the paths; any other dash-led argument
            // before "--" is refused.
            return badUsage(QStringLiteral("option inconnue : « %1 »").arg(arg));
        } else {
            paths.append(localPath(arg));
        }
    }
    // The action's own path first; a multiple selection opens its first.
    if (modePath && !modePath->isEmpty())
        paths.prepend(*modePath);
    // paths keeps command order with the mode's path in front: "a b --joindre c.001" gives path
    // "c.001" and leftOut "a", "b".
    if (!paths.isEmpty())
        result.path = paths.takeFirst();
    result.leftOut = paths;
    return result;
}

// Drops Qt's options, and their values, and keeps the rest in order. The early parse, run before
// QApplication, then does not refuse "-platform offscreen" as an unknown option.
QStringList StartArguments::withoutQtOptions(const QStringList& args)
{
    // Those of QGuiApplication, QApplication and the X platform, written
    // with one dash or two.
    static const QStringList withValue = { "platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "qwindowgeometry",
                                           "geometry",
                                           "qwindowtitle",
                                           "title",
                                           "qwindowicon",
                                           "icon",
                                           "session",
                                           "style",
                                           "stylesheet",
                                           "display",
                                           "name",
                                           "visual",
                                           "qmljsdebugger" };
    static const QStringList alone = { "reverse", "testability", "widgetcount", "sync", "nograb", "dograb" };
    QStringList result;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Everything from "--" on is kept as it is, the "--" included, because parse needs it to
        // end its options.
        if (arg == QLatin1String("--")) {
            result += args.mid(i);
            break;
        }
        // name is the argument without one or two leading dashes, or empty for an argument not
        // starting with '-'; "--platform=xcb" gives name "platform" with valueJoined true.
        QString name = arg.startsWith(QLatin1String("--")) ? arg.mid(2) : arg.startsWith(u'-') ? arg.mid(1) : QString();
        const bool valueJoined = name.contains(u'=');
        name = name.section(u'=', 0, 0);
        // Non-options and unknown names are kept. A known option in alone is dropped by itself.
        // One in withValue also skips the next argument unless its value was joined with '=', so
        // "-display :1 film.avi" keeps only "film.avi".
        if (name.isEmpty() || !(withValue.contains(name) || alone.contains(name)))
            result.append(arg);
        else if (withValue.contains(name) && !valueJoined)
            ++i; // its value
    }
    return result;
}

QString StartArguments::usage()
{
    // main prints this for -h and --help; the exit codes it lists are main's: 0 after exec,
    // kNoWindow (1) and kBadUsage (2).
    return QStringLiteral("Utilisation : qorvan-dererezi [CHEMIN...]\n"
                          "              qorvan-dererezi --decouper [FICHIER]\n"
                          "              qorvan-dererezi --joindre [FICHIER.001]\n"
                          "\n"
                          "Ouvre la fenêtre de Qorvan Dererezi, qui découpe un fichier en parties\n"
                          "numérotées (film.001, film.002...) et rassemble un tel jeu de parties.\n"
                          "\n"
                          "Avec CHEMIN, la fenêtre s'ouvre sur le dossier de CHEMIN : un fichier y est\n"
                          "sélectionné, en mode jonction si c'est une première partie (*.001), en mode\n"
                          "découpage sinon ; un dossier est ouvert tel quel. Rien ne démarre seul : le\n"
                          "bouton reste à cliquer. Si CHEMIN n'existe pas, la fenêtre s'ouvre sur son\n"
                          "dossier habituel et le dit. Avec plusieurs chemins, seul le premier est\n"
                          "ouvert ; la fenêtre nomme ceux qui sont laissés de côté.\n"
                          "\n"
                          "Options :\n"
                          "  --decouper [FICHIER]  ouvre la fenêtre en mode découpage, FICHIER\n"
                          "                        sélectionné et le bouton Découper prêt : Entrée\n"
                          "                        lance le découpage\n"
                          "  --joindre [FICHIER]   de même en mode jonction, pour une première partie\n"
                          "                        (*.001), le bouton Joindre prêt\n"
                          "                        (sans FICHIER, l'une ou l'autre choisit le mode seul)\n"
                          "  -h, --help            affiche cette aide\n"
                          "  -V, --version         affiche la version\n"
                          "\n"
                          "Code de sortie : 0 quand la fenêtre est fermée, 1 si elle ne peut pas s'ouvrir,\n"
                          "2 si la commande est mal formée.\n");
}

QString StartArguments::version()
{
    // QORVAN_VERSION must expand to a string literal, since it is joined to the neighbouring
    // literals by concatenation.
    return QStringLiteral("qorvan-dererezi " QORVAN_VERSION " (Qorvan Dererezi)\n"
                          "Copyright (c) 2026 Qorvan Corporation\n"
                          "Logiciel libre sous licence MIT, fourni sans aucune garantie.\n");
}
