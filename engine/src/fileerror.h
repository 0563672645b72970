// Turns a failed file-system call into an EngineError with a French
// description that names the file.
#pragma once

#include "fonctions.h"

#include <string>
#include <system_error>

namespace Fonctions {

enum class FileAction { Open, Create, Read, Write, Close, Rename, Remove, Inspect, Flush };

EngineError FileError(std::error_code error, FileAction action, const std::string& path);

// Stops an operation with a refusal of this kind, naming path.
[[noreturn]] void Refuse(ErrorKind kind, const std::string& text, const std::string& path);

} // namespace Fonctions
