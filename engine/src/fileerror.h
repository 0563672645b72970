// Turns a failed file-system call into an EngineError with a French
// description that names the file.
#pragma once

#include "fonctions.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace Fonctions {

enum class FileAction { Open, Create, Read, Write, Close, Rename, Remove, Inspect };

EngineError FileError(std::error_code error, FileAction action, const std::string& path);

// UTF-8 text to a path the platform's calls accept (wide on Windows).
std::filesystem::path FsPath(const std::string& utf8);

} // namespace Fonctions
