// SPDX-License-Identifier: MIT
// What a join will call the file a split cuts, said before the split so
// that a changed name is no surprise.
#include <fonctions/fonctions.h>

#include "platform/file.h"
#include "format/setnames.h"
#include "sidefiles/sfv.h"

#include <exception>

namespace Fonctions {

// Any EngineError, including one thrown by RequireKeptName or SetNames, becomes nullopt, as do a
// name too short for a set and a header that does not read back; other exception types are not
// caught here.
std::optional<RebuiltName> RebuiltNameOf(const std::string& sourcePath)
{
    try {
        RequireKeptName(sourcePath);
        const SetNames names(sourcePath);
        if (names.tooShort())
            return std::nullopt;
        // Through the header and back, as the join reads it.
        const auto throughHeader = names.ThroughHeader();
        if (!throughHeader)
            return std::nullopt;
        const std::string& extension = throughHeader->extension;
        const std::string& name = names.name();
        // Index where a dot must stand if the name ends in ".<extension field>": for "film.avi"
        // with field "avi", 8 - 3 - 1 = 4, and name[4] is '.'.
        const std::size_t dot = name.size() - names.extensionField().size() - 1;
        // The name counts as unchanged only when it ended in that dot and field, the header gives
        // back the same extension, and that extension holds no dot of its own. Anything else sets
        // changed.
        const bool threeAfterDot =
            name[dot] == '.' && extension == names.extensionField() && extension.find('.') == std::string::npos;
        return RebuiltName{ names.OutputName(extension), !threeAfterDot, names.PartName(1), names.PartName(2),
                            names.SideName() };
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

std::string RenameNotice(const std::string& sourcePath)
{
    const auto rebuilt = RebuiltNameOf(sourcePath);
    // No notice when the rebuilt name cannot be worked out or matches the source name.
    if (!rebuilt || !rebuilt->changed)
        return {};
    return Typeset("Le fichier " + Quoted(SplitPath(sourcePath, true)) + " sera reconstitué sous le nom " +
                   Quoted(rebuilt->name) +
                   " : seules les trois dernières lettres du nom sont gardées dans les parties.");
}

std::string RecordedSourceName(const std::string& firstPartPath)
{
    try {
        const SetNames names(firstPartPath);
        if (names.tooShort())
            return {};
        // Any failure to open or read the side file, or to build the names, is caught below and
        // gives an empty string.
        File file = File::OpenRead(names.SidePath());
        const std::uint64_t size = file.Size();
        // A side file larger than Sfv::kMaxFileSize is not read at all.
        if (size > Sfv::kMaxFileSize)
            return {};
        std::string text(static_cast<std::size_t>(size), '\0');
        // Shrinks the buffer to the bytes actually read, so a short read leaves no trailing NULs
        // for the parser.
        text.resize(file.ReadAt(0, text.data(), text.size()));
        file.Close();
        return Sfv::SourceName(text).value_or(std::string());
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace Fonctions
