// SPDX-License-Identifier: MIT
// The installer's helper, run by the installer and the uninstaller:
//
//   installhelper path-add machine|user FOLDER
//     0 added, 3 added into a Path value made for it, 1 already there
//   installhelper path-remove machine|user FOLDER [made]
//     0 taken away (the value too when "made" and nothing else is in it),
//     1 not there
//   installhelper in-use FOLDER [IGNORED...]
//     0 nothing, 1 something runs from FOLDER or holds one of its files
//     (their names on stdout, one a line)
//
// Refusals, where PATH stays as it was: 4 unreadable, 5 not a string
// value, 6 too long for Windows (32767 characters with its NUL),
// 7 unwritable, 8 changed by another program all along. 2: wrong use.
#include <windows.h>

#include "environmentpath.h"
#include "folderusers.h"
#include "pathvalue.h"

#include <cstdio>
#include <set>
#include <string>

namespace {

enum Exit {
    done = 0,
    nothingToDo = 1,
    wrongUse = 2,
    madeValue = 3,
    unreadable = 4,
    wrongType = 5,
    tooLong = 6,
    unwritable = 7,
    keptChanging = 8
};

// The longest text an environment variable holds, its NUL aside.
constexpr std::size_t longestVariable = 32766;

int refusal(EnvironmentPath::Status status)
{
    switch (status) {
    case EnvironmentPath::Status::unreadable: return unreadable;
    case EnvironmentPath::Status::wrongType: return wrongType;
    case EnvironmentPath::Status::unwritable: return unwritable;
    case EnvironmentPath::Status::ok: break;
    }
    return done;
}

void announce()
{
    // As the system's own environment editor does: running programs that
    // listen (Explorer) take the new value for what they start.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Environment"), SMTO_ABORTIFHUNG,
                        5000, &result);
}

// Reads, edits and writes again while another program's change came in
// between; gives up after a few rounds rather than guess.
int editPath(bool machine, const std::wstring& folder, bool adding, bool made)
{
    EnvironmentPath path(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                         machine ? L"SYSTEM\\CurrentControlSet\\Control\\Session Manager\\Environment"
                                 : L"Environment");
    for (int round = 0; round < 5; ++round) {
        if (const EnvironmentPath::Status status = path.read(); status != EnvironmentPath::Status::ok) {
            return refusal(status);
        }
        PathValue value(path.text());
        bool changed = false;
        EnvironmentPath::Status status;
        int success = done;
        if (adding) {
            if (value.names(folder)) {
                return nothingToDo;
            }
            value.append(folder);
            if (value.text().size() > longestVariable) {
                return tooLong;
            }
            success = path.exists() ? done : madeValue;
            status = path.write(value.text(), changed);
        } else {
            if (!path.exists() || !value.remove(folder)) {
                return nothingToDo;
            }
            status = made && value.text().empty() ? path.erase(changed) : path.write(value.text(), changed);
        }
        if (status != EnvironmentPath::Status::ok) {
            return refusal(status);
        }
        if (!changed) {
            announce();
            return success;
        }
    }
    return keptChanging;
}

int inUse(const std::wstring& folder, const std::set<std::wstring>& ignored)
{
    FolderUsers users(folder);
    std::set<std::wstring> names = users.runningPrograms();
    names.merge(users.filesInUse(ignored));
    for (const std::wstring& name : ignored) {
        names.erase(name);
    }
    for (const std::wstring& name : names) {
        // Our own file names: plain ASCII, which the installer reads as is.
        std::fwprintf(stdout, L"%ls\n", name.c_str());
    }
    return names.empty() ? done : nothingToDo;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring command = argc > 1 ? argv[1] : L"";
    if ((command == L"path-add" || command == L"path-remove") && (argc == 4 || argc == 5)) {
        const std::wstring kind = argv[2];
        if (kind != L"machine" && kind != L"user") {
            return wrongUse;
        }
        const bool made = argc == 5 && std::wstring(argv[4]) == L"made";
        return editPath(kind == L"machine", argv[3], command == L"path-add", made);
    }
    if (command == L"in-use" && argc >= 3) {
        return inUse(argv[2], std::set<std::wstring>(argv + 3, argv + argc));
    }
    std::fputs("installhelper path-add|path-remove machine|user FOLDER [made] | in-use FOLDER [IGNORED...]\n", stderr);
    return wrongUse;
}
