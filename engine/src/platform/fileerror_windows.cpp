// SPDX-License-Identifier: MIT
// The system's own error codes, for what the C library's errno does not
// say: a file held by another program, a drive that is not ready, a
// network path.
#include "platform/systemerror.h"

#include <windows.h>

namespace Fonctions {

namespace {

// ERROR_DISK_QUOTA_EXCEEDED, which not every SDK names.
constexpr DWORD kDiskQuotaExceeded = 1295;

// What each code errno has no word for means for the user.
std::optional<Reason> DescribeWindows(DWORD code)
{
    // Returning nullopt lets DescribeSystemCode go on to the portable conditions.
    // ERROR_FILE_NOT_FOUND says "fichier" alone, since Windows already reports a missing folder on
    // the path as ERROR_PATH_NOT_FOUND.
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
    // The quota code is matched by the local constant, since the macro may be absent from the SDK.
    case kDiskQuotaExceeded: return Reason{ ErrorKind::DiskFull, "quota disque dépassé" };
    case ERROR_FILE_EXISTS:
    // Both codes for a taken name share the text Describe gives errc::file_exists.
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
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text itself. The pointer's
    // address is therefore passed, cast, as the buffer, and LocalFree must release it. Language 0
    // lets the system choose.
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    if (length > 0 && text) {
        // A first call with no output buffer returns the UTF-8 byte count. Passing length converts
        // exactly the message's characters, so out holds no terminating NUL. If conversion fails,
        // size is 0 and out stays empty.
        const int size =
            ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0, nullptr, nullptr);
        out.resize(static_cast<std::size_t>(size > 0 ? size : 0));
        if (size > 0)
            ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr, nullptr);
    }
    if (text)
        ::LocalFree(text);
    // Trailing line breaks, spaces and full stops are trimmed because FileError adds its own " : "
    // and final ".". For example, "Accès refusé.\r\n" becomes "Accès refusé".
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    // An empty result (no message for the code, or a failed conversion) still yields text: "erreur
    // système " followed by the code's number.
    return out.empty() ? "erreur système " + std::to_string(code) : out;
}

} // namespace

// Only system_category values are Windows codes; generic ones are errno values and are left to
// Describe's errc tests.
std::optional<Reason> DescribeSystemCode(std::error_code error)
{
    if (error.category() != std::system_category())
        return std::nullopt;
    if (auto r = DescribeWindows(static_cast<DWORD>(error.value())))
        return r;
    // The portable conditions may still place it; else the system's text.
    if (error.default_error_condition().category() != std::generic_category())
        return Reason{ ErrorKind::IoError, SystemMessage(static_cast<DWORD>(error.value())) };
    // A code whose default condition is generic is left for Describe's errc tests to place.
    return std::nullopt;
}

// System codes are read through FormatMessageW in UTF-8; other categories use their own message().
std::string SystemText(std::error_code error)
{
    if (error.category() == std::system_category())
        return SystemMessage(static_cast<DWORD>(error.value()));
    return error.message();
}

} // namespace Fonctions
