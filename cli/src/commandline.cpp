#include "commandline.h"

#include <charconv>
#include <limits>

namespace Dererezi {

namespace {

bool ParseSize(const std::string& text, std::int32_t& out)
{
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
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
    if (verb == "--help" || verb == "-h" || verb == "help") {
        cl.action = Action::Help;
        if (args.size() > 1)
            cl.error = "argument en trop : « " + args[1] + " »";
        return cl;
    }
    if (verb == "--version" || verb == "-V") {
        cl.action = Action::Version;
        if (args.size() > 1)
            cl.error = "argument en trop : « " + args[1] + " »";
        return cl;
    }
    if (verb == "split")
        cl.action = Action::Split;
    else if (verb == "join")
        cl.action = Action::Join;
    else if (verb == "check")
        cl.action = Action::Check;
    else {
        cl.error = "commande inconnue : « " + verb + " »";
        return cl;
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
                cl.error = "taille non valide : « " + value + " » (un nombre entier de Ko est attendu)";
                return cl;
            }
        } else if (!optionsDone && cl.action == Action::Split && a == "--no-sfv") {
            cl.noSideFile = true;
        } else if (!optionsDone && cl.action != Action::Check && a == "--stats") {
            cl.stats = true;
        } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
            cl.error = "option inconnue : « " + a + " »";
            return cl;
        } else if (!havePath) {
            cl.path = a;
            havePath = true;
        } else {
            cl.error = "argument en trop : « " + a + " »";
            return cl;
        }
    }
    if (!havePath)
        cl.error = cl.action == Action::Split ? "fichier à découper manquant" : "première partie (*.001) manquante";
    return cl;
}

} // namespace Dererezi
