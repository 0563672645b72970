// SPDX-License-Identifier: MIT
#include <windows.h>

#include <tlhelp32.h>

#include "folderusers.h"

#include <system_error>

namespace {

// Owns one Win32 handle and closes it when it goes out of scope. Both null and
// INVALID_HANDLE_VALUE mean no handle: the snapshot and CreateFileW fail with the latter,
// OpenProcess with null. Copying is deleted so each handle is closed only once.
class Handle {
public:
    explicit Handle(HANDLE handle)
        : handle_(handle)
    {
    }
    ~Handle()
    {
        if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// The image's path relative to folder, or "" when it lies elsewhere.
std::wstring inside(const std::wstring& folder, const std::wstring& image)
{
    // The added "\" keeps "C:\App" from matching "C:\Apps\x.exe". The comparison ignores case, and
    // an image no longer than the prefix gives "". Example: folder "C:\App" and image
    // "c:\app\bin\run.exe" give "bin\run.exe".
    std::wstring prefix = folder;
    if (!prefix.empty() && prefix.back() != L'\\') {
        prefix.push_back(L'\\');
    }
    if (image.size() <= prefix.size() ||
        CompareStringOrdinal(image.data(), static_cast<int>(prefix.size()), prefix.data(),
                             static_cast<int>(prefix.size()), TRUE) != CSTR_EQUAL) {
        return {};
    }
    return image.substr(prefix.size());
}

} // namespace

std::set<std::wstring> FolderUsers::runningPrograms() const
{
    std::set<std::wstring> names;
    // If the snapshot fails, the result is an empty set, the same as no program running.
    Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) {
        return names;
    }
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        // The helper's own process is skipped, since it may run from the folder itself.
        if (entry.th32ProcessID == GetCurrentProcessId()) {
            continue;
        }
        // Processes that refuse even limited query access are skipped, so their programs are not
        // listed.
        Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID));
        if (!process.valid()) {
            continue;
        }
        // The buffer holds 32768 characters. On success, size comes back as the number of
        // characters written, without the NUL.
        std::wstring image(32768, L'\0');
        DWORD size = static_cast<DWORD>(image.size());
        if (QueryFullProcessImageNameW(process.get(), 0, image.data(), &size)) {
            image.resize(size);
            std::wstring relative = inside(folder_.wstring(), image);
            if (!relative.empty()) {
                names.insert(relative);
            }
        }
    }
    return names;
}

std::set<std::wstring> FolderUsers::filesInUse(const std::set<std::wstring>& ignored) const
{
    std::set<std::wstring> names;
    std::error_code error;
    // The error_code overloads keep a failed listing from throwing; any error ends the walk and
    // returns what was found so far.
    for (auto it = std::filesystem::recursive_directory_iterator(folder_, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        if (!it->is_regular_file(error)) {
            continue;
        }
        // The relative form, such as "bin\run.exe", is what ignored holds.
        const std::wstring relative = it->path().lexically_relative(folder_).wstring();
        if (ignored.count(relative) != 0) {
            continue;
        }
        // Opening for writing changes nothing in the file; a running
        // program's image or a loaded DLL refuses it.
        Handle file(
            CreateFileW(it->path().c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        // Share mode 0 asks for exclusive access. Only sharing and lock violations count as in
        // use; other failures, such as access denied, are not reported.
        if (!file.valid()) {
            const DWORD why = GetLastError();
            if (why == ERROR_SHARING_VIOLATION || why == ERROR_LOCK_VIOLATION) {
                names.insert(relative);
            }
        }
    }
    return names;
}
