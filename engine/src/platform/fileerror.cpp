// SPDX-License-Identifier: MIT
#include "platform/fileerror.h"

#include "platform/systemerror.h"

#include <cerrno>

namespace Fonctions {

namespace {

// Gives the words that open the message, each written to be followed by the path. An action value
// outside the switch (one cast from an integer) falls through to the generic "Erreur sur".
const char* ActionText(FileAction action)
{
    switch (action) {
    case FileAction::Open: return "Impossible d'ouvrir";
    case FileAction::Create: return "Impossible de créer";
    case FileAction::Read: return "Erreur de lecture de";
    case FileAction::Write: return "Erreur d'écriture dans";
    case FileAction::Close: return "Erreur à la fermeture de";
    case FileAction::Rename: return "Impossible d'écrire";
    case FileAction::Remove: return "Impossible de supprimer";
    case FileAction::Inspect: return "Impossible d'examiner";
    case FileAction::Flush: return "Impossible d'enregistrer sur le disque";
    }
    return "Erreur sur";
}

// The platform's own reading comes first, so system codes that errno cannot tell apart are placed
// before the portable tests. On POSIX it always returns nothing. The errc tests compare by
// equivalence, so a system_category code that maps to a generic condition still matches them.
// Anything left over becomes IoError with the system's text.
Reason Describe(std::error_code e)
{
    using std::errc;
    if (auto r = DescribeSystemCode(e))
        return *r;
    if (e == errc::no_such_file_or_directory)
        return { ErrorKind::FileNotFound, "fichier ou dossier introuvable" };
    if (e == errc::not_a_directory)
        return { ErrorKind::FileNotFound, "dossier introuvable" };
    if (e == errc::permission_denied || e == errc::operation_not_permitted)
        return { ErrorKind::AccessDenied, "accès refusé" };
    if (e == errc::read_only_file_system)
        return { ErrorKind::AccessDenied, "accès refusé (support en lecture seule)" };
    if (e == errc::no_space_on_device)
        return { ErrorKind::DiskFull, "disque plein" };
#ifdef EDQUOT
    // EDQUOT has no errc name, so its raw number is compared, and only for generic_category codes.
    // A system code that happens to share the number is not taken for it.
    if (e.category() == std::generic_category() && e.value() == EDQUOT)
        return { ErrorKind::DiskFull, "quota disque dépassé" };
#endif
    if (e == errc::file_too_large)
        return { ErrorKind::DiskFull, "taille maximale de fichier atteinte" };
    if (e == errc::is_a_directory)
        return { ErrorKind::InvalidArgument, "c'est un dossier" };
    if (e == errc::filename_too_long)
        return { ErrorKind::InvalidArgument, "nom trop long" };
    if (e == errc::too_many_files_open || e == errc::too_many_files_open_in_system)
        return { ErrorKind::IoError, "trop de fichiers ouverts" };
    if (e == errc::device_or_resource_busy || e == errc::text_file_busy)
        return { ErrorKind::AccessDenied, "fichier en cours d'utilisation" };
    if (e == errc::io_error)
        return { ErrorKind::IoError, "erreur matérielle d'entrée/sortie" };
    // A taken name gets the same kind and text as the two Windows codes for it, so both platforms
    // report it alike.
    if (e == errc::file_exists)
        return { ErrorKind::AccessDenied, kCreatedMeanwhile };
    return { ErrorKind::IoError, SystemText(e) };
}

} // namespace

// For example, Open on a missing "a.txt" gives "Impossible d'ouvrir", then the quoted path, then "
// : fichier ou dossier introuvable.". The unquoted path is also stored in the error on its own.
EngineError FileError(std::error_code error, FileAction action, const std::string& path)
{
    Reason r = Describe(error);
    // A hidden work file is told as such, with its set (WorkFileLabel).
    const bool workFile = path.rfind(kWorkFile, 0) == 0;
    return EngineError(
        r.kind, std::string(ActionText(action)) + " " + (workFile ? path : Quoted(path)) + " : " + r.text + ".", path);
}

std::string WorkFileLabel(const std::string& what)
{
    // A leading "le " is dropped by substr(3) and replaced by "du "; any other wording gets "de "
    // in front, so "la liste" becomes "de la liste".
    return std::string(kWorkFile) + (what.rfind("le ", 0) == 0 ? "du " + what.substr(3) : "de " + what);
}

void Refuse(ErrorKind kind, const std::string& text, const std::string& path)
{
    // Uses the given text unchanged, unlike FileError, which builds it; always throws, as
    // [[noreturn]] requires.
    throw EngineError(kind, text, path);
}

} // namespace Fonctions
