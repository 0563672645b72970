#include "file.h"

#include "fileerror.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace Fonctions {

namespace {

#ifdef _WIN32
std::error_code LastError()
{
    return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}
#else
std::error_code LastError()
{
    return std::error_code(errno, std::generic_category());
}
#endif

// A name nobody else picks: random per process, counted per call.
std::string TemporaryName()
{
    static const std::uint64_t seed = [] {
        std::random_device rd;
        return (std::uint64_t{rd()} << 32) ^ rd() ^
               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    static std::atomic<std::uint64_t> counter{0};
    char name[40];
    std::snprintf(name, sizeof name, ".qorvan-%016llx.tmp",
                  static_cast<unsigned long long>(seed + 0x9E3779B97F4A7C15ull * ++counter));
    return name;
}

constexpr int kTemporaryAttempts = 100;

#ifdef _WIN32
// How long a replacing rename waits for a file that is busy for a moment.
constexpr int kRenameAttempts = 10;
constexpr DWORD kRenameRetryMs = 50;
#endif

} // namespace

File::File(Handle handle, std::string path) noexcept : handle_(handle), path_(std::move(path)), label_(path_) {}

File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, InvalidHandle())), path_(std::move(other.path_)),
      label_(std::move(other.label_))
{
}

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (isOpen()) {
            try {
                Close();
            } catch (...) {
            }
        }
        handle_ = std::exchange(other.handle_, InvalidHandle());
        path_ = std::move(other.path_);
        label_ = std::move(other.label_);
    }
    return *this;
}

File::~File()
{
    if (isOpen()) {
        try {
            Close();
        } catch (...) {
        }
    }
}

bool File::isOpen() const noexcept
{
    return handle_ != InvalidHandle();
}

#ifdef _WIN32

File::Handle File::InvalidHandle() noexcept
{
    return INVALID_HANDLE_VALUE;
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
            throw EngineError(ErrorKind::InvalidArgument, "« " + path + " » n'est pas un fichier ordinaire.", path);
        throw FileError(error, FileAction::Open, path);
    }
    File f(h, path);
    if (::GetFileType(h) != FILE_TYPE_DISK)
        throw EngineError(ErrorKind::InvalidArgument, "« " + path + " » n'est pas un fichier ordinaire.", path);
    return f;
}

File File::CreateTemporary(const std::string& directory, const std::string& standsFor)
{
    for (int attempt = 0;; ++attempt) {
        std::string path = directory + TemporaryName();
        HANDLE h = ::CreateFileW(FsPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            File f(h, std::move(path));
            f.ReportAs(standsFor);
            return f;
        }
        const DWORD code = ::GetLastError();
        if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || attempt >= kTemporaryAttempts)
            throw FileError(std::error_code(static_cast<int>(code), std::system_category()), FileAction::Create,
                            standsFor);
    }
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
    std::size_t done = 0;
    while (done < size) {
        const std::uint64_t at = offset + done;
        OVERLAPPED ov{};
        ov.Offset = static_cast<DWORD>(at);
        ov.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(handle_, data + done, want, &got, &ov)) {
            if (::GetLastError() == ERROR_HANDLE_EOF)
                break;
            throw FileError(LastError(), FileAction::Read, label_);
        }
        if (got == 0)
            break;
        done += got;
    }
    return done;
}

void File::WriteAt(std::uint64_t offset, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const std::uint64_t at = offset + done;
        OVERLAPPED ov{};
        ov.Offset = static_cast<DWORD>(at);
        ov.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD want = static_cast<DWORD>(std::min<std::size_t>(size - done, 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(handle_, data + done, want, &put, &ov))
            throw FileError(LastError(), FileAction::Write, label_);
        if (put == 0)
            throw FileError(std::make_error_code(std::errc::no_space_on_device), FileAction::Write, label_);
        done += put;
    }
}

void File::AdviseSequential() noexcept {}

File::KernelCopy File::CopyTo(std::uint64_t, File&, std::uint64_t, std::size_t)
{
    return {KernelCopy::Outcome::Declined, 0};
}

void File::Close()
{
    HANDLE h = std::exchange(handle_, INVALID_HANDLE_VALUE);
    if (h != INVALID_HANDLE_VALUE && !::CloseHandle(h))
        throw FileError(LastError(), FileAction::Close, label_);
}

#else

File File::OpenRead(const std::string& path)
{
    // Non-blocking so that a named pipe cannot hang the open; it is
    // refused just below anyway.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw FileError(LastError(), FileAction::Open, path);
    File f(fd, path);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        throw FileError(LastError(), FileAction::Inspect, path);
    if (!S_ISREG(st.st_mode))
        throw EngineError(ErrorKind::InvalidArgument, "« " + path + " » n'est pas un fichier ordinaire.", path);
    return f;
}

File File::CreateTemporary(const std::string& directory, const std::string& standsFor)
{
    for (int attempt = 0;; ++attempt) {
        std::string path = directory + TemporaryName();
        int fd;
        do {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            File f(fd, std::move(path));
            f.ReportAs(standsFor);
            return f;
        }
        if (errno != EEXIST || attempt >= kTemporaryAttempts)
            throw FileError(LastError(), FileAction::Create, standsFor);
    }
}

std::uint64_t File::Size() const
{
    struct stat st;
    if (::fstat(handle_, &st) != 0)
        throw FileError(LastError(), FileAction::Inspect, label_);
    return static_cast<std::uint64_t>(st.st_size);
}

std::size_t File::ReadAt(std::uint64_t offset, char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(handle_, data + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(LastError(), FileAction::Read, label_);
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

void File::WriteAt(std::uint64_t offset, const char* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::pwrite(handle_, data + done, size - done, static_cast<off_t>(offset + done));
        if (put < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(LastError(), FileAction::Write, label_);
        }
        if (put == 0)
            throw FileError(std::make_error_code(std::errc::no_space_on_device), FileAction::Write, label_);
        done += static_cast<std::size_t>(put);
    }
}

void File::AdviseSequential() noexcept
{
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(handle_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

File::KernelCopy File::CopyTo(std::uint64_t offset, File& to, std::uint64_t toOffset, std::size_t size)
{
#ifdef __linux__
    for (;;) {
        auto in = static_cast<off_t>(offset);
        auto out = static_cast<off_t>(toOffset);
        const ssize_t put = ::copy_file_range(handle_, &in, to.handle_, &out, size, 0);
        if (put > 0)
            return {KernelCopy::Outcome::Copied, static_cast<std::size_t>(put)};
        if (put == 0)
            return {KernelCopy::Outcome::Declined, 0}; // end of file, or a file system that says nothing
        switch (errno) {
        case EINTR:
            continue;
        case ENOSYS:
        case EXDEV:
        case EOPNOTSUPP:
        case EINVAL:
        case EPERM:
        case ETXTBSY:
            return {KernelCopy::Outcome::Declined, 0};
        case ENOSPC:
        case EFBIG:
#ifdef EDQUOT
        case EDQUOT:
#endif
            throw FileError(LastError(), FileAction::Write, to.label_);
        default:
            return {KernelCopy::Outcome::Failed, 0};
        }
    }
#else
    (void)offset, (void)to, (void)toOffset, (void)size;
    return {KernelCopy::Outcome::Declined, 0};
#endif
}

void File::Close()
{
    const int fd = std::exchange(handle_, -1);
    // After a failed close the descriptor is gone anyway: never retry it.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        throw FileError(LastError(), FileAction::Close, label_);
}

#endif

std::optional<FreeSpace> FreeSpaceIn(const std::string& directory) noexcept
{
    const std::string where = directory.empty() ? std::string(".") : directory;
#ifdef _WIN32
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
        cluster = std::uint64_t{sectorsPerCluster} * bytesPerSector;
    return FreeSpace{available.QuadPart, cluster};
#else
    struct statvfs fs;
    int rc;
    do {
        rc = ::statvfs(where.c_str(), &fs);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return std::nullopt;
    const std::uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    return FreeSpace{static_cast<std::uint64_t>(fs.f_bavail) * unit, unit};
#endif
}

void RenameReplace(const std::string& source, const std::string& target)
{
#ifdef _WIN32
    const auto from = FsPath(source);
    const auto to = FsPath(target);
    // A read-only file is replaced, as elsewhere, where the folder's rights
    // alone decide; if the move fails anyway it gets its attribute back.
    const DWORD attributes = ::GetFileAttributesW(to.c_str());
    const bool readOnly = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
                          !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (readOnly)
        ::SetFileAttributesW(to.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    DWORD code = ERROR_SUCCESS;
    for (int attempt = 1;; ++attempt) {
        if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return;
        code = ::GetLastError();
        // Virus scanners and indexers open a new file for a moment: give
        // them that moment before calling the file busy.
        if ((code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION) || attempt >= kRenameAttempts)
            break;
        ::Sleep(kRenameRetryMs);
    }
    if (readOnly)
        ::SetFileAttributesW(to.c_str(), attributes);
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
    throw FileError(std::error_code(static_cast<int>(code), std::system_category()), FileAction::Rename, target);
#else
    std::error_code ec;
    std::filesystem::rename(FsPath(source), FsPath(target), ec);
    if (ec)
        throw FileError(ec, FileAction::Rename, target);
#endif
}

void RemoveQuietly(const std::string& path) noexcept
{
    std::error_code ec;
    std::filesystem::remove(FsPath(path), ec);
}

} // namespace Fonctions
