// SPDX-License-Identifier: MIT
// File and the file helpers on Windows: Win32 handles and wide paths.
#include "platform/file.h"

#include "platform/fileerror.h"
#include "platform/fileplatform.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

#include <windows.h>

namespace Fonctions {

namespace {

// How long a replacing rename waits for a file that is busy for a moment.
constexpr int kRenameAttempts = 10;
constexpr DWORD kRenameRetryMs = 50;

// The longest path the system takes without "\\?\" where long paths are
// not turned on: MAX_PATH less room for a name, as a new folder needs.
constexpr std::size_t kShortPathLimit = MAX_PATH - 12;

// The absolute path the system would make of path, or nothing.
std::wstring FullPath(const std::wstring& path)
{
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return {};
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return {};
    full.resize(length);
    return full;
}

// Runs step(done, want, at) over size bytes from offset, in calls of at
// most 1 GiB (one DWORD) at the offset that at gives, until they are all
// moved or step moves none; returns the bytes moved.
template <typename Step> std::size_t InSlices(std::uint64_t offset, std::size_t size, Step step)
{
    std::size_t done = 0;
    while (done < size) {
        const std::uint64_t position = offset + done;
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        const DWORD moved = step(done, want, at);
        if (moved == 0)
            break;
        done += moved;
    }
    return done;
}

} // namespace

std::filesystem::path FsPath(const std::string& utf8)
{
    std::filesystem::path path(std::u8string(utf8.begin(), utf8.end()));
    const std::wstring& native = path.native();
    if (native.starts_with(L"\\\\?\\") || native.starts_with(L"\\\\.\\"))
        return path;
    // Resolved as the system resolves a short path (current folder, "..",
    // "/", a dropped final dot), then taken as it is through "\\?\".
    const std::wstring full = FullPath(native);
    if (full.size() < kShortPathLimit)
        return path;
    if (full.starts_with(L"\\\\")) // \\server\share\...
        return std::filesystem::path(L"\\\\?\\UNC\\" + full.substr(2));
    return std::filesystem::path(L"\\\\?\\" + full);
}

bool NameKept(const std::string& name)
{
    return name.empty() || (name.back() != '.' && name.back() != ' ');
}

std::error_code LastError()
{
    return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}

std::size_t NameLimit(const std::string& directory)
{
    (void)directory;
    return 255;
}

File::Handle File::InvalidHandle() noexcept
{
    return INVALID_HANDLE_VALUE;
}

int ProcessId()
{
    return static_cast<int>(::GetCurrentProcessId());
}

bool LockFilesGoWithTheirHolder()
{
    return false;
}

std::string UserName(std::uint64_t)
{
    return {};
}

File File::OpenRead(const std::string& path)
{
    const auto native = FsPath(path);
    HANDLE h = ::CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const std::error_code error = LastError();
        // A folder cannot be opened as a file at all: say what it is
        // rather than "access denied".
        const DWORD attributes = ::GetFileAttributesW(native.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw EngineError(ErrorKind::InvalidArgument, Quoted(path) + " n'est pas un fichier ordinaire.", path);
        throw FileError(error, FileAction::Open, path);
    }
    File f(h, path);
    if (::GetFileType(h) != FILE_TYPE_DISK)
        throw EngineError(ErrorKind::InvalidArgument, Quoted(path) + " n'est pas un fichier ordinaire.", path);
    return f;
}

File File::CreateNew(const std::string& path)
{
    HANDLE h = ::CreateFileW(FsPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw FileError(LastError(), FileAction::Create, path);
    return File(h, path);
}

std::uint64_t File::Size() const
{
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(handle_, &size))
        throw FileError(LastError(), FileAction::Inspect, label_);
    return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t File::ReadAt(std::uint64_t offset, char* data, std::size_t size)
{
    return InSlices(offset, size, [&](std::size_t done, DWORD want, OVERLAPPED& at) {
        DWORD got = 0;
        if (!::ReadFile(handle_, data + done, want, &got, &at)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                return DWORD{ 0 };
            throw FileError(LastError(), FileAction::Read, label_);
        }
        return got;
    });
}

void File::WriteAt(std::uint64_t offset, const char* data, std::size_t size)
{
    InSlices(offset, size, [&](std::size_t done, DWORD want, OVERLAPPED& at) {
        DWORD put = 0;
        if (!::WriteFile(handle_, data + done, want, &put, &at))
            throw FileError(LastError(), FileAction::Write, label_);
        if (put == 0)
            throw FileError(std::make_error_code(std::errc::no_space_on_device), FileAction::Write, label_);
        return put;
    });
}

void File::AdviseSequential() noexcept
{
}

// Windows writes back on its own; the flush waits for it.
void File::StartWriteBack(std::uint64_t, std::uint64_t) noexcept
{
}

void File::Flush()
{
    if (!::FlushFileBuffers(handle_))
        throw FileError(LastError(), FileAction::Flush, label_);
}

// Access on Windows follows the folder's rights, not bits of the file.
std::uint32_t File::Mode() const
{
    return 0;
}

void File::SetMode(std::uint32_t)
{
}

File::KernelCopy File::CopyTo(std::uint64_t, File&, std::uint64_t, std::size_t)
{
    return { KernelCopy::Outcome::Declined, 0 };
}

void File::Close()
{
    HANDLE h = std::exchange(handle_, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE && !::CloseHandle(h))
        throw FileError(LastError(), FileAction::Close, label_);
}

void File::SetSize(std::uint64_t size)
{
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size);
    if (!::SetFileInformationByHandle(handle_, FileEndOfFileInfo, &end, sizeof end))
        throw FileError(LastError(), FileAction::Write, label_);
}

File::Identity File::Identify() const
{
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO basic;
    if (!::GetFileInformationByHandle(handle_, &info) ||
        !::GetFileInformationByHandleEx(handle_, FileBasicInfo, &basic, sizeof basic))
        throw FileError(LastError(), FileAction::Inspect, label_);
    return { info.dwVolumeSerialNumber, (std::uint64_t{ info.nFileIndexHigh } << 32) | info.nFileIndexLow,
             (std::uint64_t{ info.nFileSizeHigh } << 32) | info.nFileSizeLow,
             static_cast<std::int64_t>(basic.LastWriteTime.QuadPart),
             static_cast<std::int64_t>(basic.ChangeTime.QuadPart) };
}

// One byte far past anything written: the lock of Windows keeps others
// from reading what it covers, and the holder's note must stay readable.
bool File::TryLock()
{
    OVERLAPPED ov{};
    ov.OffsetHigh = 0x7FFFFFFF;
    if (::LockFileEx(handle_, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &ov))
        return true;
    if (::GetLastError() == ERROR_LOCK_VIOLATION || ::GetLastError() == ERROR_IO_PENDING)
        return false;
    throw FileError(LastError(), FileAction::Open, label_);
}

void AllowManyOpenFiles() noexcept
{
}

std::optional<FreeSpace> FreeSpaceIn(const std::string& directory) noexcept
{
    const std::string where = directory.empty() ? std::string(".") : directory;
    // Room for this user (quotas included); the allocation unit is the
    // cluster of the volume that holds the folder (a drive, a mounted
    // folder or a share).
    const auto native = FsPath(where);
    ULARGE_INTEGER available;
    if (!::GetDiskFreeSpaceExW(native.c_str(), &available, nullptr, nullptr))
        return std::nullopt;
    std::uint64_t cluster = 4096;
    wchar_t volume[MAX_PATH + 1];
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (::GetVolumePathNameW(native.c_str(), volume, MAX_PATH + 1) &&
        ::GetDiskFreeSpaceW(volume, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters) &&
        sectorsPerCluster && bytesPerSector)
        cluster = std::uint64_t{ sectorsPerCluster } * bytesPerSector;
    return FreeSpace{ available.QuadPart, cluster };
}

std::uint32_t CreationMode(std::uint32_t sourceMode)
{
    return sourceMode;
}

void FlushFile(const std::string& path, const std::string& label)
{
    const std::string& named = label.empty() ? path : label;
    HANDLE h = ::CreateFileW(FsPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw FileError(LastError(), FileAction::Flush, named);
    const bool ok = ::FlushFileBuffers(h) != 0;
    const std::error_code error = LastError();
    ::CloseHandle(h);
    if (!ok)
        throw FileError(error, FileAction::Flush, named);
}

bool FlushFileSystemOf(const std::string&)
{
    return false;
}

// Renames are written through (MOVEFILE_WRITE_THROUGH). A folder's own
// entries can be flushed on NTFS, through a handle to the folder; where the
// file system or the folder's rights do not allow it, the renames stand
// all the same, as on Linux file systems that cannot flush a folder.
void FlushDirectory(const std::string& directory)
{
    const HANDLE h = ::CreateFileW(FsPath(directory.empty() ? std::string(".") : directory).c_str(),
                                   GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    ::FlushFileBuffers(h);
    ::CloseHandle(h);
}

void CheckReplaceable(const std::string& path)
{
    const auto native = FsPath(path);
    for (int attempt = 1;; ++attempt) {
        // A file open anywhere else cannot be renamed over, even when its
        // opener shares deletion: an open that shares nothing tells.
        const HANDLE h = ::CreateFileW(native.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            ::CloseHandle(h);
            return;
        }
        const DWORD code = ::GetLastError();
        // Anything else (no such file, a read-only file) is for the
        // rename or the removal to handle or report.
        if (code != ERROR_SHARING_VIOLATION)
            return;
        if (attempt >= kRenameAttempts)
            throw FileError(std::error_code(static_cast<int>(code), std::system_category()), FileAction::Rename, path);
        ::Sleep(kRenameRetryMs);
    }
}

bool NameFits(const std::string& directory, const std::string& name)
{
    const int units = ::MultiByteToWideChar(CP_UTF8, 0, name.data(), static_cast<int>(name.size()), nullptr, 0);
    return units > 0 && static_cast<std::size_t>(units) <= NameLimit(directory);
}

namespace {

// A read-only file is replaced or removed like any other, as on POSIX where
// the folder's rights alone decide: its attribute goes first. Returns the
// attributes to put back should the operation fail anyway, or
// INVALID_FILE_ATTRIBUTES when nothing was changed.
DWORD LiftReadOnly(const std::filesystem::path& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY) ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return INVALID_FILE_ATTRIBUTES;
    ::SetFileAttributesW(path.c_str(), attributes & ~DWORD{ FILE_ATTRIBUTE_READONLY });
    return attributes;
}

void PutBack(const std::filesystem::path& path, DWORD lifted)
{
    if (lifted != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(path.c_str(), lifted);
}

// MoveFileExW, written through; the system's error code, or
// ERROR_SUCCESS. Virus scanners and indexers open a new file for a
// moment: give them that moment before calling the file busy.
DWORD Move(const std::filesystem::path& from, const std::filesystem::path& to, DWORD flags)
{
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(), flags | MOVEFILE_WRITE_THROUGH))
            return ERROR_SUCCESS;
        const DWORD code = ::GetLastError();
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt >= kRenameAttempts)
            return code;
        ::Sleep(kRenameRetryMs);
    }
}

} // namespace

void RenameReplace(const std::string& source, const std::string& target, const std::string& label)
{
    const auto from = FsPath(source);
    const auto to = FsPath(target);
    const DWORD lifted = LiftReadOnly(to);
    DWORD code = Move(from, to, MOVEFILE_REPLACE_EXISTING);
    if (code == ERROR_SUCCESS)
        return;
    PutBack(to, lifted);
    // Another program holding the target without letting it be deleted
    // shows as "access denied": name the real cause.
    if (code == ERROR_ACCESS_DENIED) {
        const HANDLE held = ::CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        else if (::GetLastError() == ERROR_SHARING_VIOLATION)
            code = ERROR_SHARING_VIOLATION;
    }
    throw FileError(std::error_code(static_cast<int>(code), std::system_category()), FileAction::Rename,
                    label.empty() ? target : label);
}

void RenameNoReplace(const std::string& source, const std::string& target, const std::string& label)
{
    const auto from = FsPath(source);
    const auto to = FsPath(target);
    const DWORD code = Move(from, to, 0);
    if (code == ERROR_SUCCESS)
        return;
    throw FileError(std::error_code(static_cast<int>(code), std::system_category()), FileAction::Rename,
                    label.empty() ? target : label);
}

void Remove(const std::string& path, const std::string& label)
{
    const auto native = FsPath(path);
    const DWORD lifted = LiftReadOnly(native);
    if (!::DeleteFileW(native.c_str())) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            PutBack(native, lifted);
            throw FileError(std::error_code(static_cast<int>(code), std::system_category()), FileAction::Remove,
                            label.empty() ? path : label);
        }
    }
}

} // namespace Fonctions
