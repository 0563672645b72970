#include "commandline.h"

#include "fonctions.h"
#include "partset.h"

#include <charconv>

namespace Dererezi {

namespace {

using Fonctions::Quoted;

// A whole number of KB within the format's limits; every other text, of
// whatever size, is a usage error alike.
bool ParseSize(const std::string& text, std::int32_t& out)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < 1 ||
        value > Fonctions::PartSet::kMaxPartSizeKb)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

bool IsHelp(const std::string& arg)
{
    return arg == "--help" || arg == "-h";
}

} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args)
{
    CommandLine cl;
    if (args.empty()) {
        cl.error = "commande manquante";
        return cl;
    }
    const std::string& verb = args[0];
    if (IsHelp(verb) || verb == "help") {
        cl.action = Action::Help;
        if (args.size() > 1)
            cl.error = "argument en trop : " + Quoted(args[1]);
        return cl;
    }
    if (verb == "--version" || verb == "-V") {
        cl.action = Action::Version;
        if (args.size() > 1)
            cl.error = "argument en trop : " + Quoted(args[1]);
        return cl;
    }
    if (verb == "split")
        cl.action = Action::Split;
    else if (verb == "join")
        cl.action = Action::Join;
    else if (verb == "check")
        cl.action = Action::Check;
    else {
        cl.error = "commande inconnue : " + Quoted(verb);
        return cl;
    }
    // "dererezi split --help" asks for the help, whatever else follows.
    for (std::size_t i = 1; i < args.size() && args[i] != "--"; ++i) {
        if (IsHelp(args[i])) {
            cl.action = Action::Help;
            return cl;
        }
    }

    bool havePath = false;
    bool optionsDone = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!optionsDone && a == "--") {
            optionsDone = true;
        } else if (!optionsDone && cl.action == Action::Split && (a == "--size" || a.rfind("--size=", 0) == 0)) {
            std::string value;
            if (a == "--size") {
                if (i + 1 == args.size()) {
                    cl.error = "--size attend une taille en Ko";
                    return cl;
                }
                value = args[++i];
            } else {
                value = a.substr(7);
            }
            if (!ParseSize(value, cl.sizeKb)) {
                cl.error = "taille non valide : " + Quoted(value) +
                           " (un nombre entier de Ko, de 1 à 2097151, est attendu)";
                return cl;
            }
        } else if (!optionsDone && cl.action == Action::Split && a == "--no-sfv") {
            cl.noSideFile = true;
        } else if (!optionsDone && a == "--plain") {
            cl.plain = true;
        } else if (!optionsDone && cl.action != Action::Check && a == "--stats") {
            cl.stats = true;
        } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
            cl.error = "option inconnue : " + Quoted(a);
            return cl;
        } else if (!havePath) {
            cl.path = a;
            havePath = true;
        } else {
            cl.error = "argument en trop : " + Quoted(a);
            return cl;
        }
    }
    if (!havePath)
        cl.error = cl.action == Action::Split ? "fichier à découper manquant" : "première partie (*.001) manquante";
    return cl;
}

} // namespace Dererezi
