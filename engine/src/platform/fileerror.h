// SPDX-License-Identifier: MIT
// Turns a failed file-system call into an EngineError with a French
// description that names the file.
#pragma once

#include <fonctions/errors.h>

#include <string>
#include <system_error>

namespace Fonctions {

enum class FileAction { Open, Create, Read, Write, Close, Rename, Remove, Inspect, Flush };

EngineError FileError(std::error_code error, FileAction action, const std::string& path);

// What errors call a hidden work file, which the user never made:
// "un fichier de travail caché du jeu « film.001 »" for what "le jeu
// « film.001 »". FileError shows it as it is.
inline constexpr const char* kWorkFile = "un fichier de travail caché ";
std::string WorkFileLabel(const std::string& what);

// Stops an operation with a refusal of this kind, naming path.
[[noreturn]] void Refuse(ErrorKind kind, const std::string& text, const std::string& path);

} // namespace Fonctions
