/*
 * Splits a path into its folder and its name at the last separator, and writes a part number's
 * zero-padded suffix. On Windows either slash separates, and a leading drive letter with no slash
 * ends the folder at its colon.
 */
#include "fonctions.h"

namespace Fonctions {

namespace {

std::string Cut(const std::string& path, bool nameOnly, std::string::size_type pos)
{
    if (nameOnly)
        return pos == std::string::npos ? path : path.substr(pos + 1);
    return pos == std::string::npos ? std::string() : path.substr(0, pos + 1);
}

} // namespace

std::string SplitPath(const std::string& path, bool nameOnly)
{
#ifdef _WIN32
    auto pos = path.find_last_of("\\/");
    const bool drive = path.size() >= 2 && path[1] == ':' &&
                       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
    if (pos == std::string::npos && drive)
        pos = 1;
    return Cut(path, nameOnly, pos);
#else
    // Elsewhere only kNativeSeparator separates.
    return Cut(path, nameOnly, path.rfind(kNativeSeparator));
#endif
}

std::string SplitPath(const std::string& path, bool nameOnly, char separator)
{
    return Cut(path, nameOnly, path.rfind(separator));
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
