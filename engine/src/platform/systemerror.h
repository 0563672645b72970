// SPDX-License-Identifier: MIT
// What FileError takes from the system itself, beyond the portable error
// conditions: fileerror_posix.cpp or fileerror_windows.cpp.
#pragma once

#include <fonctions/errors.h>

#include <optional>
#include <string>
#include <system_error>

namespace Fonctions {

// What a failed call means for the user: the kind of failure and a
// French description.
struct Reason {
    ErrorKind kind;
    std::string text;
};

// A name that was free when the operation looked and is taken when it
// places its file there: the other file is kept.
inline constexpr const char* kCreatedMeanwhile =
    "un autre programme vient de créer un fichier de ce nom, qui a été gardé";

// What the system's own codes say that the portable conditions do not (a
// file held by another program, a drive that is not ready); nullopt for
// the portable conditions to decide.
std::optional<Reason> DescribeSystemCode(std::error_code error);

// The system's own description of an error nothing else describes.
std::string SystemText(std::error_code error);

} // namespace Fonctions
