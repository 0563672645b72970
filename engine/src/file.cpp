/*
 * Wraps a native file handle (a Windows HANDLE or a POSIX descriptor) together with its path and
 * the label that error messages name. It opens existing regular files for reading and creates
 * temporaries next to a target with an exclusive create, trying a fresh name after each collision.
 * Its reads and writes are positional and loop until done; it also offers a kernel copy,
 * write-back hints, flushes and close. The move operations leave the source holding InvalidHandle,
 * so exactly one object closes a handle. Free functions flush files, folders and file systems,
 * replace and remove files, measure free space and check name lengths, reporting failures as
 * FileError.
 */
#include "file.h"

#include "fileerror.h"
#include "setnames.h"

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
// Must run right after the failing call, before any other API call overwrites the thread's last
// error; OpenRead captures it before it calls GetFileAttributesW.
std::error_code LastError()
{
    return std::error_code(static_cast<int>(::GetLastError()), std::system_category());
}
#else
// Callers read this straight after the failing call, while errno still holds its code.
std::error_code LastError()
{
    return std::error_code(errno, std::generic_category());
}
#endif

// The name of a temporary that stands for target: ".film.002.k3Xa9Q.tmp",
// random per process and counted per call. A target name too long to take
// the additions is cut (at a character) so that the name still fits.
std::string TemporaryName(const std::string& target, std::size_t nameLimit)
{
    // Computed once per process, on first use, from two random_device draws and the clock, so that
    // two processes writing into one folder are unlikely to share tags.
    static const std::uint64_t seed = [] {
        std::random_device rd;
        return (std::uint64_t{rd()} << 32) ^ rd() ^
               static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    static std::atomic<std::uint64_t> counter{0};
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Each call takes its own counter value, so calls within one process differ under a shared
    // seed; the shift-xor folds high bits into the low ones that the digits read first.
    std::uint64_t bits = seed + 0x9E3779B97F4A7C15ull * ++counter;
    bits ^= bits >> 29;
    std::string tag;
    // Six base-62 digits, each the remainder of bits by 62, taken before bits is divided by 62.
    for (int i = 0; i < 6; ++i, bits /= 62)
        tag += alphabet[bits % 62];

    // Keeps only the last path component, after the last slash or backslash; a target with neither
    // is used whole.
    std::string name = target.substr(target.find_last_of("/\\") == std::string::npos
                                         ? 0
                                         : target.find_last_of("/\\") + 1);
    // Two dots, the tag and ".tmp": 1 + 1 + 6 + 4 = 12 bytes. With nameLimit 255, a 250-byte name
    // is cut to 243, and the result is exactly 255 bytes.
    const std::size_t extra = 1 + 1 + tag.size() + 4;
    // When nameLimit is no larger than the additions, the name is left whole.
    if (nameLimit > extra && name.size() > nameLimit - extra) {
        std::size_t cut = nameLimit - extra;
        // name[cut] is the first byte dropped; while it is a UTF-8 continuation byte, cut moves
        // back, so a character is dropped whole rather than split. Cut can reach 0, leaving an
        // empty name part.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    // The leading dot hides the temporary from ordinary POSIX listings.
    return "." + name + "." + tag + ".tmp";
}

// Windows uses a fixed 255, counted in UTF-16 units by NameFits; POSIX asks pathconf about the
// folder, with an empty folder meaning ".", and falls back to 255 when it fails or reports no
// limit.
std::size_t NameLimit(const std::string& directory)
{
#ifdef _WIN32
    (void)directory;
    return 255;
#else
    const long limit = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
#endif
}

// Only name collisions are retried this often; any other creation error fails at once.
constexpr int kTemporaryAttempts = 100;

#ifdef _WIN32
// How long a replacing rename waits for a file that is busy for a moment.
constexpr int kRenameAttempts = 10;
// Ten attempts sleep nine times between them, so a busy file is waited for about 450 ms.
constexpr DWORD kRenameRetryMs = 50;
#endif

} // namespace

// label_ starts equal to the path; every error this class throws names label_.
File::File(Handle handle, std::string path) noexcept : handle_(handle), path_(std::move(path)), label_(path_) {}

// The moved-from object keeps InvalidHandle, so its destructor closes nothing.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, InvalidHandle())), path_(std::move(other.path_)),
      label_(std::move(other.label_))
{
}

// Its own handle is closed first, with a failure swallowed because assignment cannot report it.
// Self-assignment is skipped, since it would close the handle about to be kept.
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

// A close failure is lost here; a caller that must hear of it calls Close before destruction.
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

// Sharing read, write and delete keeps other programs, and renames of the path, working while the
// file is read.
File File::OpenRead(const std::string& path)
{
    const auto native = FsPath(path);
    HANDLE h = ::CreateFileW(native.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        // Captured before GetFileAttributesW, which would replace the last error.
        const std::error_code error = LastError();
        // A folder cannot be opened as a file at all: say what it is
        // rather than "access denied".
        const DWORD attributes = ::GetFileAttributesW(native.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw EngineError(ErrorKind::InvalidArgument, Quoted(path) + " n'est pas un fichier ordinaire.", path);
        throw FileError(error, FileAction::Open, path);
    }
    // f owns h from here on, so the throw below also closes it.
    File f(h, path);
    // Pipes, consoles and devices open successfully but are not disk files; they are refused here.
    if (::GetFileType(h) != FILE_TYPE_DISK)
        throw EngineError(ErrorKind::InvalidArgument, Quoted(path) + " n'est pas un fichier ordinaire.", path);
    return f;
}

// CREATE_NEW fails when the name exists, and a new tag is drawn; attempts 0 to 100 give 101 tries
// before the collision is thrown.
File File::CreateTemporary(const std::string& directory, const std::string& standsFor)
{
    for (int attempt = 0;; ++attempt) {
        std::string path = directory + TemporaryName(standsFor, NameLimit(directory));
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

// The OVERLAPPED offsets make each read positional. Calls are capped at 1 GiB because counts are
// DWORDs. Fewer than size bytes come back only at end of file, which HashRange and CopyRange
// report as a source that ended early.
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

// A call that writes nothing is reported as a full disk rather than retried forever.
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

// On Windows the sequential hint is given at open time, through FILE_FLAG_SEQUENTIAL_SCAN.
void File::AdviseSequential() noexcept {}

// Windows writes back on its own; the flush waits for it.
void File::StartWriteBack(std::uint64_t, std::uint64_t) noexcept {}

void File::Flush()
{
    if (!::FlushFileBuffers(handle_))
        throw FileError(LastError(), FileAction::Flush, label_);
}

// Access on Windows follows the folder's rights, not bits of the file.
std::uint32_t File::Mode() const
{
    // Mode always reports 0, and SetMode ignores what it is given.
    return 0;
}

void File::SetMode(std::uint32_t) {}

// Always declines, so CopyRange switches to its buffered path after the first call and keeps it
// for the rest of the range.
File::KernelCopy File::CopyTo(std::uint64_t, File&, std::uint64_t, std::size_t)
{
    return {KernelCopy::Outcome::Declined, 0};
}

// The handle is marked closed before CloseHandle runs, so a failed close is never retried by a
// second Close or by the destructor.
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
    // f owns fd before fstat, so either throw below closes the descriptor.
    File f(fd, path);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        throw FileError(LastError(), FileAction::Inspect, path);
    // Rejects folders, pipes and devices; the O_NONBLOCK flag left set has no effect on reads of a
    // regular file.
    if (!S_ISREG(st.st_mode))
        throw EngineError(ErrorKind::InvalidArgument, Quoted(path) + " n'est pas un fichier ordinaire.", path);
    return f;
}

// O_EXCL fails on an existing name, and the retry rule is the one Windows uses; mode 0600 keeps
// the temporary private to its owner until SetMode changes it.
File File::CreateTemporary(const std::string& directory, const std::string& standsFor)
{
    const std::size_t limit = NameLimit(directory);
    for (int attempt = 0;; ++attempt) {
        std::string path = directory + TemporaryName(standsFor, limit);
        int fd;
        do {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            File f(fd, std::move(path));
            f.ReportAs(standsFor);
            return f;
        }
        // errno still comes from the failed open, since nothing runs in between.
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

// pread leaves the descriptor's position alone, so threads reading one file at their own offsets
// do not disturb each other. Short reads loop; a zero read means end of file.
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

// A pwrite of zero bytes is reported as no space, so the loop cannot spin.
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

// Offset 0 and length 0 apply the hint to the whole file.
void File::AdviseSequential() noexcept
{
#ifdef POSIX_FADV_SEQUENTIAL
    ::posix_fadvise(handle_, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
}

// SYNC_FILE_RANGE_WRITE starts writing the dirty pages out without waiting; CopyRange calls this
// every 4 MiB and at the end of a range.
void File::StartWriteBack(std::uint64_t offset, std::uint64_t length) noexcept
{
#ifdef __linux__
    // Only a hint: a failure shows at the flush that follows.
    ::sync_file_range(handle_, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)offset, (void)length;
#endif
}

// fdatasync skips metadata that is not needed to read the data back.
void File::Flush()
{
    int rc;
    do {
#if defined(__linux__)
        rc = ::fdatasync(handle_);
#else
        rc = ::fsync(handle_);
#endif
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        throw FileError(LastError(), FileAction::Flush, label_);
}

// Keeps the permission, setuid, setgid and sticky bits, and drops the file type.
std::uint32_t File::Mode() const
{
    struct stat st;
    if (::fstat(handle_, &st) != 0)
        throw FileError(LastError(), FileAction::Inspect, label_);
    return static_cast<std::uint32_t>(st.st_mode & 07777);
}

// A failure is reported as a write to the file.
void File::SetMode(std::uint32_t mode)
{
    int rc;
    do {
        rc = ::fchmod(handle_, static_cast<mode_t>(mode));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        throw FileError(LastError(), FileAction::Write, label_);
}

// The offsets go in as copies, so the descriptors' positions never move, and a retry after EINTR
// starts again from the same place. Copied may carry fewer bytes than asked. Declined and Failed
// both make CopyRange fall back to read and write. A destination out of space, quota or size limit
// throws at once, because the buffered path would fail the same way.
File::KernelCopy File::CopyTo(std::uint64_t offset, File& to, std::uint64_t toOffset, std::size_t size)
{
#ifdef __linux__
    for (;;) {
        auto in = static_cast<off_t>(offset);
        auto out = static_cast<off_t>(toOffset);
        const ssize_t put = ::copy_file_range(handle_, &in, to.handle_, &out, size, 0);
        if (put > 0)
            return {KernelCopy::Outcome::Copied, static_cast<std::size_t>(put)};
        // In CopyRange the buffered read that follows then finds the source short and throws,
        // naming it.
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

// Failure yields nullopt, never an exception; the result pairs the bytes free for this user with
// the allocation unit.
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
    // 4096 bytes stands in when the volume's geometry cannot be read.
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
    // f_bavail counts f_frsize units, and f_bsize is used when that is 0: 1000 free units of 4096
    // bytes give 4,096,000 bytes.
    const std::uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    return FreeSpace{static_cast<std::uint64_t>(fs.f_bavail) * unit, unit};
#endif
}

// Treating the bytes as UTF-8 gives Windows the right wide name whatever the active code page.
std::filesystem::path FsPath(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

#ifdef _WIN32

// Unchanged on Windows, where SetMode ignores the mode anyway.
std::uint32_t CreationMode(std::uint32_t sourceMode)
{
    return sourceMode;
}

// FlushFileBuffers needs a handle with write access. The error is captured before CloseHandle can
// overwrite it.
void FlushFile(const std::string& path)
{
    HANDLE h = ::CreateFileW(FsPath(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        throw FileError(LastError(), FileAction::Flush, path);
    const bool ok = ::FlushFileBuffers(h) != 0;
    const std::error_code error = LastError();
    ::CloseHandle(h);
    if (!ok)
        throw FileError(error, FileAction::Flush, path);
}

// false tells the caller that no file-system flush took place.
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
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened; any failure to open or flush is
    // ignored.
    const HANDLE h = ::CreateFileW(FsPath(directory.empty() ? std::string(".") : directory).c_str(),
                                   GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return;
    ::FlushFileBuffers(h);
    ::CloseHandle(h);
}

void CheckReplaceable(const std::string& path)
{
    const auto native = FsPath(path);
    // Up to kRenameAttempts tries, kRenameRetryMs apart; success or any error other than a sharing
    // violation returns at once.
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
            throw FileError(std::error_code(static_cast<int>(code), std::system_category()), FileAction::Rename,
                            path);
        ::Sleep(kRenameRetryMs);
    }
}

bool NameFits(const std::string& directory, const std::string& name)
{
    // Counts the UTF-16 units the name becomes; an empty name or a failed conversion gives 0, and
    // the name is refused.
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
    // Only a read-only file is changed, never a folder; the attributes returned are those from
    // before the change.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY) ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return INVALID_FILE_ATTRIBUTES;
    ::SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY});
    return attributes;
}

void PutBack(const std::filesystem::path& path, DWORD lifted)
{
    if (lifted != INVALID_FILE_ATTRIBUTES)
        ::SetFileAttributesW(path.c_str(), lifted);
}

} // namespace

void RenameReplace(const std::string& source, const std::string& target)
{
    const auto from = FsPath(source);
    const auto to = FsPath(target);
    // On success the target is the moved source, so the lifted attributes are restored only on
    // failure.
    const DWORD lifted = LiftReadOnly(to);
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
    // The original attributes go back before the error is thrown.
    PutBack(to, lifted);
    // Another program holding the target without letting it be deleted
    // shows as "access denied": name the real cause.
    if (code == ERROR_ACCESS_DENIED) {
        // This probe shares everything, so it fails with a sharing violation only when another
        // opener refuses to share deletion; the error then names that cause.
        const HANDLE held = ::CreateFileW(to.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (held != INVALID_HANDLE_VALUE)
            ::CloseHandle(held);
        else if (::GetLastError() == ERROR_SHARING_VIOLATION)
            code = ERROR_SHARING_VIOLATION;
    }
    throw FileError(std::error_code(static_cast<int>(code), std::system_category()), FileAction::Rename, target);
}

// A file that is already gone counts as removed; its read-only attribute is restored only when the
// removal fails.
void Remove(const std::string& path)
{
    const auto native = FsPath(path);
    const DWORD lifted = LiftReadOnly(native);
    if (!::DeleteFileW(native.c_str())) {
        const DWORD code = ::GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND) {
            PutBack(native, lifted);
            throw FileError(std::error_code(static_cast<int>(code), std::system_category()), FileAction::Remove,
                            path);
        }
    }
}

#else

namespace {

// The umask without changing it, where /proc tells; otherwise read by
// setting it and putting it back.
mode_t ProcessUmask()
{
    // Reads the octal Umask field of the process status; the "e" mode keeps the stream out of
    // child processes.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(value);
    }
    // umask has no read-only form: the value is set, then the old one is put straight back.
    const mode_t old = ::umask(022);
    ::umask(old);
    return old;
}

// An empty path opens the current directory.
int OpenForSync(const std::string& path, int flags)
{
    int fd;
    do {
        fd = ::open(path.empty() ? "." : path.c_str(), flags | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Takes ownership of fd and closes it on every path, after capturing the error that close could
// overwrite.
void SyncDescriptor(int fd, bool dataOnly, const std::string& label)
{
    int rc;
    do {
#if defined(__linux__)
        rc = dataOnly ? ::fdatasync(fd) : ::fsync(fd);
#else
        (void)dataOnly;
        rc = ::fsync(fd);
#endif
    } while (rc != 0 && errno == EINTR);
    const std::error_code error = LastError();
    ::close(fd);
    // Some file systems cannot flush a folder; their renames stand anyway.
    if (rc != 0 && !(error == std::errc::invalid_argument || error == std::errc::operation_not_supported))
        throw FileError(error, FileAction::Flush, label);
}

} // namespace

// Only the permission bits, minus the umask: a 0666 source under umask 027 gives 0640.
std::uint32_t CreationMode(std::uint32_t sourceMode)
{
    return sourceMode & 0777 & ~static_cast<std::uint32_t>(ProcessUmask());
}

// fdatasync works on a read-only descriptor, so no write access is needed.
void FlushFile(const std::string& path)
{
    const int fd = OpenForSync(path, O_RDONLY);
    if (fd < 0)
        throw FileError(LastError(), FileAction::Flush, path);
    SyncDescriptor(fd, true, path);
}

// Returns true only where syncfs ran; other systems do nothing and return false.
bool FlushFileSystemOf(const std::string& directory)
{
#ifdef __linux__
    const std::string label = directory.empty() ? std::string(".") : directory;
    const int fd = OpenForSync(directory, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        throw FileError(LastError(), FileAction::Flush, label);
    // Reports a write-back error of the file system not yet reported to
    // anyone, ours among them.
    const int rc = ::syncfs(fd);
    const std::error_code error = LastError();
    ::close(fd);
    if (rc != 0)
        throw FileError(error, FileAction::Flush, label);
    return true;
#else
    (void)directory;
    return false;
#endif
}

// A full fsync of the folder makes its renames and new entries durable; an empty folder means ".".
void FlushDirectory(const std::string& directory)
{
    const int fd = OpenForSync(directory, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        throw FileError(LastError(), FileAction::Flush, directory.empty() ? std::string(".") : directory);
    SyncDescriptor(fd, false, directory.empty() ? std::string(".") : directory);
}

// Compares bytes against the folder's limit.
bool NameFits(const std::string& directory, const std::string& name)
{
    return name.size() <= NameLimit(directory);
}

// rename replaces an existing target in one step, so nothing is lifted and nothing is retried.
void RenameReplace(const std::string& source, const std::string& target)
{
    if (::rename(source.c_str(), target.c_str()) != 0)
        throw FileError(LastError(), FileAction::Rename, target);
}

// An open file does not block a rename on POSIX, so there is nothing to check.
void CheckReplaceable(const std::string&) {}

void Remove(const std::string& path)
{
    // A missing file counts as removed.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw FileError(LastError(), FileAction::Remove, path);
}

#endif

void RemoveQuietly(const std::string& path) noexcept
{
    // Every error, a missing file included, is dropped, so this suits cleanup paths that must not
    // throw.
    std::error_code ec;
    std::filesystem::remove(FsPath(path), ec);
}

} // namespace Fonctions
