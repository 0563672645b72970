// SPDX-License-Identifier: MIT
// The tool's terminal as each system has it: the arguments as UTF-8, text
// written so that a terminal shows it, and what the help says of stopping
// an operation. console_posix.cpp or console_windows.cpp, chosen by CMake.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace Dererezi {

class Console {
public:
    // Once, first thing in main().
    static void Prepare();
    // The arguments after the program's name, UTF-8.
    static std::vector<std::string> Arguments(int argc, char** argv);
    // Whether stream is a terminal (a console on Windows; not NUL).
    static bool IsTerminal(std::FILE* stream);
    // UTF-8 text to stream as it is, except to a Windows console, which
    // gets it as UTF-16 whatever its code page. Errors show in
    // std::ferror(stream), as with the C library's own calls.
    static void Write(std::FILE* stream, std::string_view text);
    // The end of the help: how an operation is stopped, and the exit codes.
    static std::string_view StoppingHelp();
};

} // namespace Dererezi
