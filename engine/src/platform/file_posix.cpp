// SPDX-License-Identifier: MIT
// File and the file helpers on POSIX systems: descriptors, with the
// Linux calls (in-kernel copy, early write-back, syncfs) where they exist.
#include "platform/file.h"

#include "platform/fileerror.h"
#include "platform/fileplatform.h"
#include "platform/retry_posix.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Fonctions {

namespace {

// Flushes fd's data, and of its metadata only what reading it back needs
// (its size), where the system can tell the two apart.
int SyncData(int fd)
{
#if defined(__linux__)
    // fdatasync skips timestamps that reading back does not need; other systems get fsync, which
    // writes all metadata.
    return ::fdatasync(fd);
#else
    return ::fsync(fd);
#endif
}

// What the system knows of an open file; label names it if it cannot tell.
struct stat StatOf(int fd, const std::string& label)
{
    struct stat st;
    if (::fstat(fd, &st) != 0)
        throw FileError(LastError(), FileAction::Inspect, label);
    return st;
}

} // namespace

std::error_code LastError()
{
    // Reads errno, so it must run before any later call can overwrite it; SyncDescriptor and
    // FlushFileSystemOf take it before close for that reason.
    return std::error_code(errno, std::generic_category());
}

std::filesystem::path FsPath(const std::string& utf8)
{
    // Copying the bytes into a u8string makes the path take them as UTF-8 rather than in the
    // locale's narrow encoding.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::size_t NameLimit(const std::string& directory)
{
    // An empty directory means the current one; pathconf gives -1 both on error and when there is
    // no limit, and either case falls back to 255.
    const long limit = ::pathconf(directory.empty() ? "." : directory.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

File::Handle File::InvalidHandle() noexcept
{
    // The value open returns on failure, which isOpen and Close test against.
    return -1;
}

int ProcessId()
{
    return static_cast<int>(::getpid());
}

bool LockFilesGoWithTheirHolder()
{
    // The flock lock that TryLock takes is dropped by the kernel when its holder exits.
    return true;
}

std::string UserName(std::uint64_t owner)
{
    const long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // The system's suggested size, else 16 KiB; on ERANGE the buffer doubles, 16 KiB, 32 KiB and
    // so on, until it reaches 1 MiB, after which the failure stands.
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(static_cast<uid_t>(owner), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (std::size_t{ 1 } << 20))
        buffer.resize(buffer.size() * 2);
    // No entry for owner, or a failed lookup, gives an empty name.
    return found && found->pw_name ? std::string(found->pw_name) : std::string();
}

File File::OpenRead(const std::string& path)
{
    // Non-blocking so that a named pipe cannot hang the open; it is
    // refused just below anyway.
    const int fd = RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK); });
    if (fd < 0)
        throw FileError(LastError(), FileAction::Open, path);
    // Wrapped before the checks, so a throw from fstat or the type test closes the descriptor.
    File f(fd, path);
    struct stat st;
    if (::fstat(fd, &st) != 0)
        throw FileError(LastError(), FileAction::Inspect, path);
    // Folders, devices, pipes and sockets all end here.
    if (!S_ISREG(st.st_mode))
        throw EngineError(ErrorKind::InvalidArgument, Quoted(path) + " n'est pas un fichier ordinaire.", path);
    return f;
}

File File::CreateNew(const std::string& path)
{
    // O_EXCL fails with EEXIST on anything already at path, a dangling symlink included; 0600 is
    // further narrowed by the umask.
    const int fd = RetryOnInterrupt([&] { return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
    if (fd < 0)
        throw FileError(LastError(), FileAction::Create, path);
    return File(fd, path);
}

std::uint64_t File::Size() const
{
    const struct stat st = StatOf(handle_, label_);
    return static_cast<std::uint64_t>(st.st_size);
}

std::size_t File::ReadAt(std::uint64_t offset, char* data, std::size_t size)
{
    std::size_t done = 0;
    // pread may return fewer bytes than asked, so the loop goes on from where it stopped; a return
    // of 0 means end of file, the only case where done ends below size.
    while (done < size) {
        const ssize_t got = RetryOnInterrupt(
            [&] { return ::pread(handle_, data + done, size - done, static_cast<off_t>(offset + done)); });
        if (got < 0)
            throw FileError(LastError(), FileAction::Read, label_);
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
        const ssize_t put = RetryOnInterrupt(
            [&] { return ::pwrite(handle_, data + done, size - done, static_cast<off_t>(offset + done)); });
        if (put < 0)
            throw FileError(LastError(), FileAction::Write, label_);
        // A write of zero bytes for a non-empty request is taken as a full disk, so the loop
        // cannot spin without progress.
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

void File::StartWriteBack(std::uint64_t offset, std::uint64_t length) noexcept
{
#ifdef __linux__
    // Only a hint: a failure shows at the flush that follows.
    ::sync_file_range(handle_, static_cast<off_t>(offset), static_cast<off_t>(length), SYNC_FILE_RANGE_WRITE);
#else
    (void)offset, (void)length;
#endif
}

void File::Flush()
{
    const int rc = RetryOnInterrupt([&] { return SyncData(handle_); });
    if (rc != 0)
        throw FileError(LastError(), FileAction::Flush, label_);
}

std::uint32_t File::Mode() const
{
    const struct stat st = StatOf(handle_, label_);
    // The mask removes the file-type bits of st_mode.
    return static_cast<std::uint32_t>(st.st_mode & 07777);
}

void File::SetMode(std::uint32_t mode)
{
    const int rc = RetryOnInterrupt([&] { return ::fchmod(handle_, static_cast<mode_t>(mode)); });
    if (rc != 0)
        throw FileError(LastError(), FileAction::Write, label_);
}

File::KernelCopy File::CopyTo(std::uint64_t offset, File& to, std::uint64_t toOffset, std::size_t size)
{
#ifdef __linux__
    // Copies of the offsets are passed, so the kernel advances these locals and neither
    // descriptor's position moves.
    auto in = static_cast<off_t>(offset);
    auto out = static_cast<off_t>(toOffset);
    const ssize_t put = RetryOnInterrupt([&] { return ::copy_file_range(handle_, &in, to.handle_, &out, size, 0); });
    // A short count is still Copied; the rest is left to a further call.
    if (put > 0)
        return { KernelCopy::Outcome::Copied, static_cast<std::size_t>(put) };
    if (put == 0)
        return { KernelCopy::Outcome::Declined, 0 }; // end of file, or a file system that says nothing
    // These errors refuse this pair of files (no such call, different file systems, an unsupported
    // or busy file), not the data, so the caller can copy through buffers instead.
    switch (errno) {
    case ENOSYS:
    case EXDEV:
    case EOPNOTSUPP:
    case EINVAL:
    case EPERM:
    case ETXTBSY: return { KernelCopy::Outcome::Declined, 0 };
    case ENOSPC:
    case EFBIG:
#ifdef EDQUOT
    case EDQUOT:
#endif
        // Out of room on the destination: reported as that file's write error, since copying
        // through buffers would meet the same limit.
        throw FileError(LastError(), FileAction::Write, to.label_);
    // Other errors are left for the buffered path to meet again and report with the right file.
    default: return { KernelCopy::Outcome::Failed, 0 };
    }
#else
    (void)offset, (void)to, (void)toOffset, (void)size;
    return { KernelCopy::Outcome::Declined, 0 };
#endif
}

void File::Close()
{
    // The handle is cleared before close, so after a throw the File counts as closed and its
    // destructor does not close a number that may by then belong to another open.
    const int fd = std::exchange(handle_, -1);
    // After a failed close the descriptor is gone anyway: never retry it.
    if (fd >= 0 && ::close(fd) != 0 && errno != EINTR)
        throw FileError(LastError(), FileAction::Close, label_);
}

void File::SetSize(std::uint64_t size)
{
    const int rc = RetryOnInterrupt([&] { return ::ftruncate(handle_, static_cast<off_t>(size)); });
    if (rc != 0)
        throw FileError(LastError(), FileAction::Write, label_);
}

File::Identity File::Identify() const
{
    const struct stat st = StatOf(handle_, label_);
    const auto ns = [](const struct timespec& t) {
        // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
        return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    };
    return { static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
             static_cast<std::uint64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim) };
}

bool File::TryLock()
{
    // flock locks belong to the open file description, so a second open of the same file, even in
    // this process, is refused.
    const int rc = RetryOnInterrupt([&] { return ::flock(handle_, LOCK_EX | LOCK_NB); });
    if (rc == 0)
        return true;
    // EWOULDBLOCK means the lock is held elsewhere; any other error is a real failure.
    if (errno == EWOULDBLOCK)
        return false;
    throw FileError(LastError(), FileAction::Open, label_);
}

void AllowManyOpenFiles() noexcept
{
    struct rlimit limit;
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    // Soft limit 1024 with hard 524288 becomes 4096; with hard 2048 it becomes 2048; a soft limit
    // already at 8192 is left alone. A refused setrlimit is ignored.
    const rlim_t wanted = 4096;
    if (limit.rlim_cur < wanted && (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > limit.rlim_cur)) {
        limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? wanted : std::min(wanted, limit.rlim_max);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

std::optional<FreeSpace> FreeSpaceIn(const std::string& directory) noexcept
{
    const std::string where = directory.empty() ? std::string(".") : directory;
    struct statvfs fs;
    const int rc = RetryOnInterrupt([&] { return ::statvfs(where.c_str(), &fs); });
    if (rc != 0)
        return std::nullopt;
    // f_bavail counts blocks free to unprivileged users, in units of f_frsize, or f_bsize where
    // that is 0: 1000 blocks of 4096 give 4096000 bytes.
    const std::uint64_t unit = fs.f_frsize ? fs.f_frsize : fs.f_bsize;
    return FreeSpace{ static_cast<std::uint64_t>(fs.f_bavail) * unit, unit };
}

namespace {

// The umask without changing it, where /proc tells; otherwise read by
// setting it and putting it back.
mode_t ProcessUmask()
{
    // The "e" mode opens the file close-on-exec. Reading /proc leaves the umask untouched, and it
    // is shared by every thread of the process.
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
    // Fallback: umask can only be read by setting it, so it is set to 022 and put back; a file
    // another thread creates in between gets 022.
    const mode_t old = ::umask(022);
    ::umask(old);
    return old;
}

int OpenForSync(const std::string& path, int flags)
{
    // Returns -1 with errno untouched for the caller to report; an empty path opens the current
    // folder.
    const int fd = RetryOnInterrupt([&] { return ::open(path.empty() ? "." : path.c_str(), flags | O_CLOEXEC); });
    return fd;
}

void SyncDescriptor(int fd, bool dataOnly, const std::string& label)
{
    // Takes ownership of fd and closes it in every case; errno is saved before close can change
    // it.
    const int rc = RetryOnInterrupt([&] { return dataOnly ? SyncData(fd) : ::fsync(fd); });
    const std::error_code error = LastError();
    ::close(fd);
    // Some file systems cannot flush a folder; their renames stand anyway.
    if (rc != 0 && !(error == std::errc::invalid_argument || error == std::errc::operation_not_supported))
        throw FileError(error, FileAction::Flush, label);
}

} // namespace

std::uint32_t CreationMode(std::uint32_t sourceMode)
{
    // Special bits go first, then the umask's: 04775 under umask 022 gives 0755.
    return sourceMode & 0777 & ~static_cast<std::uint32_t>(ProcessUmask());
}

void FlushFile(const std::string& path, const std::string& label)
{
    const std::string& named = label.empty() ? path : label;
    const int fd = OpenForSync(path, O_RDONLY);
    if (fd < 0)
        throw FileError(LastError(), FileAction::Flush, named);
    SyncDescriptor(fd, true, named);
}

bool FlushFileSystemOf(const std::string& directory)
{
#ifdef __linux__
    const std::string label = directory.empty() ? std::string(".") : directory;
    // syncfs flushes the whole file system that holds the folder opened here.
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

void FlushDirectory(const std::string& directory)
{
    const int fd = OpenForSync(directory, O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        throw FileError(LastError(), FileAction::Flush, directory.empty() ? std::string(".") : directory);
    // A folder's entries are metadata, so the full fsync is used rather than the data-only one.
    SyncDescriptor(fd, false, directory.empty() ? std::string(".") : directory);
}

bool NameFits(const std::string& directory, const std::string& name)
{
    // Counts bytes, not characters: a name of 128 'é', two bytes each in UTF-8, is 256 bytes and
    // exceeds a limit of 255.
    return name.size() <= NameLimit(directory);
}

bool NameKept(const std::string&)
{
    // POSIX file systems store trailing dots and blanks as written.
    return true;
}

void RenameReplace(const std::string& source, const std::string& target, const std::string& label)
{
    // rename replaces target in one step, a read-only file included, since the folder's rights
    // alone decide.
    if (::rename(source.c_str(), target.c_str()) != 0)
        throw FileError(LastError(), FileAction::Rename, label.empty() ? target : label);
}

void RenameNoReplace(const std::string& source, const std::string& target, const std::string& label)
{
    const std::string& named = label.empty() ? target : label;
    // With RENAME_NOREPLACE the kernel fails with EEXIST when target exists, in the same atomic
    // step as the rename.
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return;
    // Only these three say the call or flag is unsupported here; any other error, EEXIST included,
    // is reported.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        throw FileError(LastError(), FileAction::Rename, named);
    // A file system without that test (some network ones): a hard link
    // fails on a taken name; one without links either, a last look.
    if (::link(source.c_str(), target.c_str()) == 0) {
        ::unlink(source.c_str());
        return;
    }
    // link fails with EEXIST on a taken name, atomically, as the flag would have.
    if (errno == EEXIST)
        throw FileError(LastError(), FileAction::Rename, named);
    // Any answer but ENOENT, whether a found file or a failed look, is reported as the name being
    // taken.
    if (::access(target.c_str(), F_OK) == 0 || errno != ENOENT)
        throw FileError(std::make_error_code(std::errc::file_exists), FileAction::Rename, named);
    // Nothing was seen at target, so a plain rename follows.
    RenameReplace(source, target, label);
}

// A POSIX rename replaces a file even while others hold it open, so there is nothing to check.
void CheckReplaceable(const std::string&)
{
}

void Remove(const std::string& path, const std::string& label)
{
    // ENOENT is ignored, so a file already gone is no error; a read-only file is removed too,
    // since the folder's rights alone decide.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw FileError(LastError(), FileAction::Remove, label.empty() ? path : label);
}

} // namespace Fonctions
