// SPDX-License-Identifier: MIT
// The engine's failures and the text helpers its messages are made with.
// Every part of the engine reports through these; the operations a program
// calls are in fonctions.h, which includes this header.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace Fonctions {

#ifdef _WIN32
inline constexpr char kNativeSeparator = '\\';
#else
inline constexpr char kNativeSeparator = '/';
#endif

enum class ErrorKind {
    InvalidArgument, // a name too short, a size out of range, ...
    TypeMismatch,    // a header count that is not a number
    Overflow,        // a number that does not fit
    FileNotFound,
    AccessDenied,
    DiskFull,
    DamagedSet, // a part missing, truncated or of the wrong length
    Busy,       // the same files are already in use by this process
    IoError,    // any other failure of the file system
    Cancelled,  // the host asked the operation to stop; nothing was changed
};

// French typography for the engine's and the tools' own texts: the blank
// before ":", ";", "%", "?", "!" and inside « » becomes a no-break space
// (U+00A0), so that a line never breaks between a word and its sign. Names
// shown by Quoted are left exactly as they are. Applying it twice changes
// nothing. Texts the program must show letter for letter do not go
// through it.
std::string Typeset(const std::string& text);

// The description of a cancelled operation (typeset: a no-break space
// before the colon).
inline constexpr const char* kCancelledText = "Opération annulée\u00A0: rien n'a été modifié.";

class EngineError : public std::runtime_error {
public:
    EngineError(ErrorKind kind, const std::string& description, std::string path = {})
        : std::runtime_error(Typeset(description)),
          kind_(kind),
          path_(std::move(path))
    {
    }
    ErrorKind kind() const noexcept { return kind_; }
    const std::string& path() const noexcept { return path_; }

private:
    ErrorKind kind_;
    std::string path_;
};

// The refusal to write in a folder that cannot be written: a read-only
// medium, no right to write there, or a full disk. cause() is how the
// message names it ("support en lecture seule", "droit d'écriture",
// "disque plein"), path() the folder. Nothing was changed: a join can
// write its file elsewhere (JoinOptions::outputDirectory).
class FolderNotWritable : public EngineError {
public:
    FolderNotWritable(ErrorKind kind, const std::string& description, std::string folder, std::string cause)
        : EngineError(kind, description, std::move(folder)),
          cause_(std::move(cause))
    {
    }
    const std::string& cause() const noexcept { return cause_; }

private:
    std::string cause_;
};

// The file name (text after the last separator) when nameOnly is true, else
// the directory up to and including the last separator, for a path of this
// system: on Windows "\" and "/" both separate, and a drive ("C:film.avi")
// ends the directory too.
std::string SplitPath(const std::string& path, bool nameOnly);
// The same with exactly one separator; every other character is ordinary.
std::string SplitPath(const std::string& path, bool nameOnly, char separator);

// text fit to print anywhere: its control characters (escape sequences
// included) and bytes that are not UTF-8 written as \xNN, its invisible
// formatting characters (U+202E that turns the text around, U+200B, the
// BOM, ...) as \uNNNN (\UNNNNNNNN beyond U+FFFF). Defined with the other
// text helpers (text.cpp).
std::string Printable(const std::string& text);

// A path or name as messages show it: « film.avi », Printable inside,
// no-break spaces inside the quotes.
std::string Quoted(const std::string& text);

} // namespace Fonctions
