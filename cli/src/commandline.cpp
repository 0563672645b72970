// SPDX-License-Identifier: MIT
#include "commandline.h"

#include <fonctions/fonctions.h>
#include <fonctions/partset.h>

#include <algorithm>
#include <charconv>
#include <string_view>
#include <system_error>

namespace Dererezi {

namespace {

using Action = CommandLine::Action;
using Fonctions::Quoted;

// A whole number of KB within the format's limits; every other text, of
// whatever size, is a usage error alike.
bool ParseSize(const std::string& text, std::int32_t& out)
{
    // Parsed as 64-bit, so an overlong number ends in from_chars' out-of-range error and is
    // rejected like any other bad text.
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Whole text must be digits: "12k" stops early (ptr != end), "-5" parses but fails value < 1,
    // and "+5" is not accepted by from_chars.
    if (text.empty() || ec != std::errc() || ptr != end || value < 1 || value > Fonctions::PartSet::kMaxPartSizeKb)
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// A verb with takesPath false accepts no further argument at all.
struct Verb {
    std::string_view word;
    Action action;
    bool takesPath;
};

// args[0] must match a word exactly; help and version each have several spellings.
constexpr Verb kVerbs[] = {
    { "split", Action::Split, true },        { "join", Action::Join, true },    { "check", Action::Check, true },
    { "help", Action::Help, false },         { "--help", Action::Help, false }, { "-h", Action::Help, false },
    { "--version", Action::Version, false }, { "-V", Action::Version, false },
};

// Gives each command its own bit, which needs every Action's value to be below the width of
// unsigned.
constexpr unsigned Bit(Action action)
{
    return 1u << static_cast<unsigned>(action);
}

// An option of a command; apply() stores its value, or returns what is
// wrong with it.
struct Option {
    std::string_view name;
    bool takesValue;
    unsigned actions; // Bit() of each command that takes it
    // Returns an empty string on success, otherwise the message that becomes CommandLine::error.
    std::string (*apply)(CommandLine& cl, const std::string& value);
};

// Shared by --output and -o; TakeArgument compares apply against &Output to pick the missing-value
// message, so both entries must keep pointing here.
std::string Output(CommandLine& cl, const std::string& value)
{
    if (value.empty())
        return "--output attend un dossier";
    cl.outputDirectory = value;
    return {};
}

// An option is found only among entries whose actions include the current command, so e.g. --size
// after join reads as unknown.
const Option kOptions[] = {
    { "--size", true, Bit(Action::Split),
      [](CommandLine& cl, const std::string& value) -> std::string {
          if (ParseSize(value, cl.sizeKb))
              return {};
          return "taille non valide : " + Quoted(value) + " (un nombre entier de Ko, de 1 à " +
              std::to_string(Fonctions::PartSet::kMaxPartSizeKb) + ", est attendu)";
      } },
    { "--no-sfv", false, Bit(Action::Split),
      [](CommandLine& cl, const std::string&) {
          cl.noSideFile = true;
          return std::string();
      } },
    { "--plain", false, Bit(Action::Split) | Bit(Action::Join) | Bit(Action::Check),
      [](CommandLine& cl, const std::string&) {
          cl.plain = true;
          return std::string();
      } },
    { "--header", false, Bit(Action::Join) | Bit(Action::Check),
      [](CommandLine& cl, const std::string&) {
          cl.header = true;
          return std::string();
      } },
    { "--details", false, Bit(Action::Check),
      [](CommandLine& cl, const std::string&) {
          cl.details = true;
          return std::string();
      } },
    { "--clean", false, Bit(Action::Check),
      [](CommandLine& cl, const std::string&) {
          cl.clean = true;
          return std::string();
      } },
    { "--output", true, Bit(Action::Join), &Output },
    { "-o", true, Bit(Action::Join), &Output },
    { "--stats", false, Bit(Action::Split) | Bit(Action::Join),
      [](CommandLine& cl, const std::string&) {
          cl.stats = true;
          return std::string();
      } },
};

// The name is matched before any "=value", and the first entry that fits wins.
const Option* FindOption(Action action, std::string_view name)
{
    for (const auto& o : kOptions)
        if (o.name == name && (o.actions & Bit(action)) != 0)
            return &o;
    return nullptr;
}

// One argument after the command word at index i (moved past a value).
std::string TakeArgument(CommandLine& cl, const std::vector<std::string>& args, std::size_t& i, bool& optionsDone,
                         bool& havePath)
{
    const std::string& a = args[i];
    // Only the first "--" ends the options; any later "--" is taken as a path.
    if (!optionsDone && a == "--") {
        optionsDone = true;
        return {};
    }
    // A lone "-" or any word not starting with '-' is the path; a second one is an error.
    if (optionsDone || a.size() < 2 || a[0] != '-') {
        if (havePath)
            return "argument en trop : " + Quoted(a);
        cl.path = a;
        havePath = true;
        return {};
    }
    // Splits at the first '=': "--size=12" gives "12", while "--size=" passes an empty value that
    // apply rejects.
    const std::size_t equals = a.find('=');
    const Option* option = FindOption(cl.action, std::string_view(a).substr(0, equals));
    // A flag written with "=value" is reported as unknown rather than having its value ignored.
    if (!option || (equals != std::string::npos && !option->takesValue))
        return "option inconnue : " + Quoted(a);
    if (!option->takesValue || equals != std::string::npos)
        return option->apply(cl, equals == std::string::npos ? std::string() : a.substr(equals + 1));
    // A value-taking option as the last argument has no value; the message depends on which option
    // it is.
    if (i + 1 == args.size())
        return std::string(option->name) +
            (option->apply == &Output ? " attend un dossier" : " attend une taille en Ko");
    // Takes the next argument as the value whatever it looks like, so "--size --plain" reports an
    // invalid size; i moves past it so the caller's loop skips it.
    return option->apply(cl, args[++i]);
}

} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args)
{
    CommandLine cl;
    if (args.empty()) {
        cl.error = "commande manquante";
        return cl;
    }
    const auto verb =
        std::find_if(std::begin(kVerbs), std::end(kVerbs), [&](const Verb& v) { return v.word == args[0]; });
    if (verb == std::end(kVerbs)) {
        // An unknown first word that looks like an option is reported as one.
        cl.error =
            (args[0].size() > 1 && args[0][0] == '-' ? "option inconnue : " : "commande inconnue : ") + Quoted(args[0]);
        return cl;
    }
    cl.action = verb->action;
    if (!verb->takesPath) {
        if (args.size() > 1)
            cl.error = "argument en trop : " + Quoted(args[1]);
        return cl;
    }
    // "dererezi split --help" asks for the help, whatever else follows.
    const auto end = std::find(args.begin() + 1, args.end(), "--");
    if (std::any_of(args.begin() + 1, end, [](const std::string& a) { return a == "--help" || a == "-h"; })) {
        cl.action = Action::Help;
        return cl;
    }
    bool optionsDone = false;
    bool havePath = false;
    // Stops at the first error; TakeArgument may advance i itself when it consumes a value.
    for (std::size_t i = 1; i < args.size() && cl.error.empty(); ++i)
        cl.error = TakeArgument(cl, args, i, optionsDone, havePath);
    if (cl.error.empty() && !havePath)
        cl.error = cl.action == Action::Split ? "fichier à découper manquant" : "première partie (*.001) manquante";
    // The conflict is checked only after every argument is read and no earlier error was found.
    if (cl.error.empty() && cl.plain && cl.header)
        cl.error = "--plain (parties jointes telles quelles) et --header (en-tête de 8 octets retiré) s'excluent";
    return cl;
}

} // namespace Dererezi
