// SPDX-License-Identifier: MIT
#include "sidefiles/sidelines.h"

#include <fonctions/errors.h>

namespace Fonctions::SideLines {

std::string_view NextLine(std::string_view& text)
{
    // A last line without LF is taken whole and empties text. Only one CR before the LF is
    // dropped, so "a\r\r\n" gives "a\r".
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::string_view TakeLine(std::string_view& text, std::size_t& number, const std::string& sidePath)
{
    ++number;
    const std::string_view line = NextLine(text);
    // The length is measured after the CR is dropped, so a line of exactly kMaxLine bytes plus CR
    // LF passes.
    if (line.size() > kMaxLine)
        Unusable(sidePath, number, "ligne trop longue");
    return line;
}

void Unusable(const std::string& sidePath, std::size_t line, const std::string& why)
{
    throw EngineError(ErrorKind::DamagedSet,
                      "Le fichier de contrôle " + Quoted(sidePath) + " est illisible (ligne " + std::to_string(line) +
                          " : " + why + ") : supprimez-le ou remplacez-le par celui du jeu.",
                      sidePath);
}

} // namespace Fonctions::SideLines
