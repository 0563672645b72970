// SPDX-License-Identifier: MIT
// What file.cpp shares with the system's own file_posix.cpp or
// file_windows.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>

namespace Fonctions {

// The error of the system call that just failed (errno, GetLastError).
std::error_code LastError();

// The longest file name the file system holding directory takes.
std::size_t NameLimit(const std::string& directory);

// Six random letters and digits, different at each call: what tells apart
// the temporaries, the files kept aside and the records of one operation.
inline constexpr std::size_t kTagSize = 6;
std::string RandomTag();
bool IsTag(std::string_view text);

// How many random names a set's transaction tries for a temporary before
// it gives up.
inline constexpr int kTemporaryAttempts = 100;

// This process's number, as a lock's holder writes it in the lock file.
int ProcessId();

// The name the system's user list gives the owner number owner ("bob");
// empty where there is none (a number no user has, Windows, where files
// carry no such number).
std::string UserName(std::uint64_t owner);

// Whether the holder of a lock removes the lock file as it lets go. Not on
// Windows: a name being removed while another run holds the file open
// refuses every new open until that run closes it, and the next run
// would find the set unlockable.
bool LockFilesGoWithTheirHolder();

} // namespace Fonctions
