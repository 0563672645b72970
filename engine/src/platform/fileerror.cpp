// SPDX-License-Identifier: MIT
#include "platform/fileerror.h"

#include <cerrno>
#include <optional>

#ifdef _WIN32
#include <windows.h>
#endif

namespace Fonctions {

namespace {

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

struct Reason {
    ErrorKind kind;
    std::string text;
};

// A name that was free when the operation looked and is taken when it
// places its file there: the other file is kept.
constexpr const char* kCreatedMeanwhile = "un autre programme vient de créer un fichier de ce nom, qui a été gardé";

#ifdef _WIN32
// ERROR_DISK_QUOTA_EXCEEDED, which not every SDK names.
constexpr DWORD kDiskQuotaExceeded = 1295;

// The system's own codes, for what the C library's errno does not say: a
// file held by another program, a drive that is not ready, a network path.
std::optional<Reason> DescribeWindows(DWORD code)
{
    switch (code) {
    case ERROR_FILE_NOT_FOUND: return Reason{ ErrorKind::FileNotFound, "fichier introuvable" };
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY: return Reason{ ErrorKind::FileNotFound, "dossier introuvable" };
    case ERROR_INVALID_DRIVE: return Reason{ ErrorKind::FileNotFound, "lecteur introuvable" };
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return Reason{ ErrorKind::FileNotFound, "chemin réseau introuvable" };
    case ERROR_NETNAME_DELETED:
    case ERROR_UNEXP_NET_ERR: return Reason{ ErrorKind::IoError, "connexion réseau perdue" };
    case ERROR_NOT_READY: return Reason{ ErrorKind::IoError, "le lecteur n'est pas prêt" };
    case ERROR_ACCESS_DENIED: return Reason{ ErrorKind::AccessDenied, "accès refusé" };
    case ERROR_WRITE_PROTECT: return Reason{ ErrorKind::AccessDenied, "accès refusé (support protégé en écriture)" };
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE: return Reason{ ErrorKind::AccessDenied, "fichier utilisé par un autre programme" };
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return Reason{ ErrorKind::DiskFull, "disque plein" };
    case kDiskQuotaExceeded: return Reason{ ErrorKind::DiskFull, "quota disque dépassé" };
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return Reason{ ErrorKind::AccessDenied, kCreatedMeanwhile };
    case ERROR_FILE_TOO_LARGE: return Reason{ ErrorKind::DiskFull, "taille maximale de fichier atteinte" };
    case ERROR_FILENAME_EXCED_RANGE: return Reason{ ErrorKind::InvalidArgument, "nom trop long" };
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME: return Reason{ ErrorKind::InvalidArgument, "nom de fichier non valide" };
    case ERROR_TOO_MANY_OPEN_FILES: return Reason{ ErrorKind::IoError, "trop de fichiers ouverts" };
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return Reason{ ErrorKind::IoError, "erreur matérielle d'entrée/sortie" };
    default: return std::nullopt;
    }
}

// The system's description in its own language, as UTF-8.
std::string SystemMessage(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    if (length > 0 && text) {
        const int size =
            ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        out.resize(static_cast<std::size_t>(size > 0 ? size : 0));
        if (size > 0)
            ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
    }
    if (text)
        ::LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out.empty() ? "erreur système " + std::to_string(code) : out;
}
#endif

Reason Describe(std::error_code e)
{
    using std::errc;
#ifdef _WIN32
    if (e.category() == std::system_category()) {
        if (auto r = DescribeWindows(static_cast<DWORD>(e.value())))
            return *r;
        // errc comparisons below may still place it; else the system's text.
        const auto condition = e.default_error_condition();
        if (condition.category() != std::generic_category())
            return { ErrorKind::IoError, SystemMessage(static_cast<DWORD>(e.value())) };
    }
#endif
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
    if (e == errc::file_exists)
        return { ErrorKind::AccessDenied, kCreatedMeanwhile };
#ifdef _WIN32
    if (e.category() == std::system_category())
        return { ErrorKind::IoError, SystemMessage(static_cast<DWORD>(e.value())) };
#endif
    return { ErrorKind::IoError, e.message() };
}

} // namespace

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
    return std::string(kWorkFile) + (what.rfind("le ", 0) == 0 ? "du " + what.substr(3) : "de " + what);
}

void Refuse(ErrorKind kind, const std::string& text, const std::string& path)
{
    throw EngineError(kind, text, path);
}

} // namespace Fonctions
