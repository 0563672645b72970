// SPDX-License-Identifier: MIT
// Folder on Windows: a handle on the folder that shares reading and writing
// but not deletion, so that the folder can be neither removed nor renamed
// (nor any folder above it) while an operation holds it; names are then
// reached through its unchanging path.
#include "platform/folder.h"

#include "platform/fileerror.h"
#include "platform/fileplatform.h"

#include <filesystem>
#include <system_error>

#include <windows.h>

namespace Fonctions {

namespace {

// The empty path means the current folder, which the Windows calls and the messages need spelled
// ".".
std::string Where(const std::string& path)
{
    return path.empty() ? std::string(".") : path;
}

} // namespace

Folder::Folder(const std::string& directory)
    : handle_(INVALID_HANDLE_VALUE),
      path_(directory)
{
    // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder. Sharing read and write
    // but not delete makes renaming or removing the folder fail while handle_ is open.
    handle_ =
        ::CreateFileW(FsPath(Where(directory)).c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle_ == INVALID_HANDLE_VALUE)
        throw FileError(LastError(), FileAction::Open, Where(directory));
}

Folder::~Folder()
{
    ::CloseHandle(handle_);
}

// Asked by path, since the limit is read from the folder's path rather than from handle_.
std::size_t Folder::NameLimit() const
{
    return Fonctions::NameLimit(path_);
}

Folder::Entry Folder::Look(const std::string& name) const
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    // Any failure, not only absence, reports the name as missing.
    if (!::GetFileAttributesExW(FsPath(PathOf(name)).c_str(), GetFileExInfoStandard, &data))
        return {};
    Entry e;
    e.exists = true;
    // A reparse point counts only as a link, so a link to a folder is neither directory nor
    // regular.
    e.link = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    e.directory = !e.link && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    e.regular = !e.link && !e.directory;
    // Files made in the user's folders are the user's; Windows has no
    // owner to compare cheaply, the folder's access rights decide.
    e.mine = true;
    // links stays 1 and id stays zero unless the handle queries below succeed. With mine always
    // true, MadeByUs then rests on regular and link alone.
    e.links = 1;
    e.size = (std::uint64_t{ data.nFileSizeHigh } << 32) | data.nFileSizeLow;
    if (e.regular) {
        // Only attributes are read, with every sharing mode, so the look does not conflict with
        // other holders; the reparse point itself is opened, not its target.
        const HANDLE h = ::CreateFileW(FsPath(PathOf(name)).c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        BY_HANDLE_FILE_INFORMATION info;
        FILE_BASIC_INFO basic;
        if (h != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(h, &info)) {
            e.links = info.nNumberOfLinks;
            // id is filled only when both queries succeed. The volume serial serves as device, the
            // two index halves form the number, and the times are in the system's 100-nanosecond
            // units.
            if (::GetFileInformationByHandleEx(h, FileBasicInfo, &basic, sizeof basic))
                e.id = { info.dwVolumeSerialNumber, (std::uint64_t{ info.nFileIndexHigh } << 32) | info.nFileIndexLow,
                         e.size, static_cast<std::int64_t>(basic.LastWriteTime.QuadPart),
                         static_cast<std::int64_t>(basic.ChangeTime.QuadPart) };
        }
        if (h != INVALID_HANDLE_VALUE)
            ::CloseHandle(h);
    }
    return e;
}

std::vector<std::string> Folder::Names() const
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error_code overload, a failure to open or advance ends the loop. It returns the
    // names read so far, possibly none, without throwing. The iterator never yields "." or "..".
    for (std::filesystem::directory_iterator it(FsPath(Where(path_)), ec), end; !ec && it != end; it.increment(ec)) {
        // u8string's char8_t bytes are copied one by one into a std::string, keeping the UTF-8.
        const auto u8 = it->path().filename().u8string();
        names.emplace_back(u8.begin(), u8.end());
    }
    return names;
}

File Folder::CreateNew(const std::string& name, const std::string& label)
{
    // CREATE_NEW fails on any existing name, and sharing 0 keeps every other opener out while the
    // file is held.
    HANDLE h = ::CreateFileW(FsPath(PathOf(name)).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw FileError(LastError(), FileAction::Create, label);
    File f(h, PathOf(name));
    f.ReportAs(label);
    return f;
}

File Folder::OpenRead(const std::string& name, const std::string& label) const
{
    // The look comes first, so a link, a folder or an absent name is refused as "not a regular
    // file" before File::OpenRead is tried.
    if (!Look(name).regular)
        throw EngineError(ErrorKind::InvalidArgument, Quoted(label) + " n'est pas un fichier ordinaire.", label);
    File f = File::OpenRead(PathOf(name));
    f.ReportAs(label);
    return f;
}

File Folder::OpenWrite(const std::string& name, const std::string& label)
{
    if (!Look(name).regular)
        throw EngineError(ErrorKind::InvalidArgument, Quoted(label) + " n'est pas un fichier ordinaire.", label);
    // OPEN_EXISTING never creates nor truncates. FILE_SHARE_READ alone refuses other writers and
    // deleters while it is held.
    HANDLE h = ::CreateFileW(FsPath(PathOf(name)).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw FileError(LastError(), FileAction::Open, label);
    File f(h, PathOf(name));
    f.ReportAs(label);
    return f;
}

// The file goes with its creator's last handle (delete on close); one
// that was there is opened for reading only, its reparse point not
// followed, and never marked for deletion.
File Folder::OpenLock(const std::string& name, bool& created)
{
    const auto native = FsPath(PathOf(name));
    // At most 10 attempts with a 50 ms pause between them: nine pauses, about 450 ms in all.
    // Attempt 10 throws without sleeping.
    for (int attempt = 1;; ++attempt) {
        // DELETE access is needed for FILE_FLAG_DELETE_ON_CLOSE. FILE_SHARE_DELETE lets later runs
        // still open the file while it is marked.
        HANDLE h = ::CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        created = h != INVALID_HANDLE_VALUE;
        // Only when the name is taken is the existing file opened, for reading only and without
        // DELETE, so this handle can never remove it.
        if (!created && ::GetLastError() == ERROR_FILE_EXISTS)
            h = ::CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                              nullptr);
        if (h != INVALID_HANDLE_VALUE)
            return File(h, PathOf(name));
        // Refused while its last holder's handle closes and it goes.
        const DWORD code = ::GetLastError();
        // Access denied and not found are the states of a lock being let go: the name is still
        // there but refuses opens, or it vanished between the two calls. Other codes throw at
        // once.
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_FILE_NOT_FOUND) || attempt >= 10)
            throw FileError(std::error_code(static_cast<int>(code), std::system_category()), FileAction::Open,
                            PathOf(name));
        ::Sleep(50);
    }
}

bool Folder::ReadOnly() const
{
    DWORD flags = 0;
    // A failed query counts as writable.
    return ::GetVolumeInformationByHandleW(handle_, nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) &&
        (flags & FILE_READ_ONLY_VOLUME) != 0;
}

bool Folder::IsAt(const File&, const std::string&) const
{
    return true; // a file cannot go while a handle to it is open
}

// This and the renames, removals and flushes below act by path: PathOf joins the name to the
// folder's path, which the held handle keeps from being renamed.
void Folder::RenameReplace(const std::string& from, const std::string& to, const std::string& label)
{
    Fonctions::RenameReplace(PathOf(from), PathOf(to), label);
}

void Folder::RenameNoReplace(const std::string& from, const std::string& to, const std::string& label)
{
    Fonctions::RenameNoReplace(PathOf(from), PathOf(to), label);
}

void Folder::Remove(const std::string& name, const std::string& label)
{
    Fonctions::Remove(PathOf(name), label);
}

void Folder::RemoveQuietly(const std::string& name) noexcept
{
    Fonctions::RemoveQuietly(PathOf(name));
}

void Folder::Flush()
{
    FlushDirectory(path_);
}

bool Folder::FlushFileSystem()
{
    // No single call flushes a whole file system here, so false tells callers to flush each file
    // and folder themselves.
    return false;
}

void Folder::FlushFile(const std::string& name, const std::string& label)
{
    Fonctions::FlushFile(PathOf(name), label);
}

} // namespace Fonctions
