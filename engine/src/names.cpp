#include "fonctions.h"

namespace Fonctions {

std::string SplitPath(const std::string& path, bool nameOnly, char separator)
{
    const auto pos = path.rfind(separator);
    if (nameOnly)
        return pos == std::string::npos ? path : path.substr(pos + 1);
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

std::string PartSuffix(int n)
{
    if (n < 1)
        throw EngineError(ErrorKind::InvalidArgument,
                          "Numéro de partie non valide : " + std::to_string(n) + ".");
    std::string digits = std::to_string(n);
    if (digits.size() < 3)
        digits.insert(0, 3 - digits.size(), '0');
    return "." + digits;
}

} // namespace Fonctions
