// SPDX-License-Identifier: MIT
// Folder on POSIX systems: a descriptor of the folder and the *at calls.
#include "platform/folder.h"

#include "platform/fileerror.h"
#include "platform/fileplatform.h"
#include "platform/retry_posix.h"

#include <cerrno>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace Fonctions {

namespace {

int OpenAt(int folder, const std::string& name, int flags, mode_t mode = 0)
{
    const int fd =
        RetryOnInterrupt([&] { return ::openat(folder, name.c_str(), flags | O_CLOEXEC | O_NOFOLLOW, mode); });
    return fd;
}

// Some file systems cannot flush a folder; their renames stand anyway.
bool FlushFailed(int rc)
{
    return rc != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS;
}

// An existing file of the folder opened with access (O_RDONLY or
// O_WRONLY): a regular file only, never a pipe or a device that would
// block or lie. Its descriptor, which the caller then owns.
int OpenRegular(int folder, const std::string& name, int access, const std::string& label)
{
    const int fd = OpenAt(folder, name, access | O_NONBLOCK);
    if (fd < 0)
        throw FileError(LastError(), FileAction::Open, label);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EngineError(ErrorKind::InvalidArgument, Quoted(label) + " n'est pas un fichier ordinaire.", label);
    }
    return fd;
}

} // namespace

Folder::Folder(const std::string& directory)
    : handle_(-1),
      path_(directory)
{
    handle_ = RetryOnInterrupt(
        [&] { return ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (handle_ < 0)
        throw FileError(LastError(), FileAction::Open, directory.empty() ? std::string(".") : directory);
}

Folder::~Folder()
{
    ::close(handle_);
}

std::size_t Folder::NameLimit() const
{
    const long limit = ::fpathconf(handle_, _PC_NAME_MAX);
    return limit > 0 ? static_cast<std::size_t>(limit) : 255;
}

Folder::Entry Folder::Look(const std::string& name) const
{
    struct stat st;
    if (::fstatat(handle_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return {};
    Entry e;
    e.exists = true;
    e.regular = S_ISREG(st.st_mode);
    e.directory = S_ISDIR(st.st_mode);
    e.link = S_ISLNK(st.st_mode);
    e.mine = st.st_uid == ::geteuid();
    e.owner = static_cast<std::uint64_t>(st.st_uid);
    e.links = static_cast<std::uint64_t>(st.st_nlink);
    e.size = static_cast<std::uint64_t>(st.st_size);
    if (e.regular) {
        const auto ns = [](const struct timespec& t) {
            return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
        };
        e.id = { static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), e.size, ns(st.st_mtim),
                 ns(st.st_ctim) };
    }
    return e;
}

std::vector<std::string> Folder::Names() const
{
    std::vector<std::string> names;
    const int fd = OpenAt(handle_, ".", O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        throw FileError(LastError(), FileAction::Read, path_.empty() ? std::string(".") : path_);
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        throw FileError(LastError(), FileAction::Read, path_.empty() ? std::string(".") : path_);
    }
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

File Folder::CreateNew(const std::string& name, const std::string& label)
{
    const int fd = OpenAt(handle_, name, O_RDWR | O_CREAT | O_EXCL, 0600);
    if (fd < 0)
        throw FileError(LastError(), FileAction::Create, label);
    File f(fd, PathOf(name));
    f.ReportAs(label);
    return f;
}

File Folder::OpenRead(const std::string& name, const std::string& label) const
{
    File f(OpenRegular(handle_, name, O_RDONLY, label), PathOf(name));
    f.ReportAs(label);
    return f;
}

File Folder::OpenWrite(const std::string& name, const std::string& label)
{
    File f(OpenRegular(handle_, name, O_WRONLY, label), PathOf(name));
    f.ReportAs(label);
    return f;
}

// The lock made whole (its mode set) before its name appears, so that no
// second user ever finds it half made: a nameless file of the folder
// (O_TMPFILE), linked to its name only then. -1 with errno EEXIST when the
// name is taken; -1 with another errno where the system cannot.
static int MadeWhole(int folder, const std::string& name)
{
#ifdef O_TMPFILE
    const int fd = RetryOnInterrupt([&] { return ::openat(folder, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0644); });
    if (fd < 0)
        return -1;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    // Locked, too, before anyone can open it: its maker holds it first.
    if (::fchmod(fd, 0644) == 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return fd;
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
#else
    (void)folder;
    (void)name;
    errno = ENOTSUP;
    return -1;
#endif
}

File Folder::OpenLock(const std::string& name, bool& created)
{
    for (;;) {
        int fd = MadeWhole(handle_, name);
        if (fd < 0 && errno != EEXIST)
            fd = OpenAt(handle_, name, O_RDWR | O_CREAT | O_EXCL, 0644); // where it cannot: as close as may be
        created = fd >= 0;
        if (fd < 0 && errno == EEXIST)
            fd = OpenAt(handle_, name, O_RDONLY | O_NONBLOCK);
        if (fd >= 0) {
            File f(fd, PathOf(name));
            // Readable by every user who may work on the set, whatever
            // the umask: a lock needs no more.
            if (created)
                ::fchmod(fd, 0644);
            return f;
        }
        if (errno != ENOENT) // gone between the two opens: try again
            throw FileError(LastError(), FileAction::Open, PathOf(name));
    }
}

bool Folder::ReadOnly() const
{
    struct statvfs st;
    return ::fstatvfs(handle_, &st) == 0 && (st.f_flag & ST_RDONLY) != 0;
}

bool Folder::IsAt(const File& file, const std::string& name) const
{
    struct stat there;
    if (::fstatat(handle_, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const File::Identity mine = file.Identify();
    return mine.device == static_cast<std::uint64_t>(there.st_dev) &&
        mine.number == static_cast<std::uint64_t>(there.st_ino);
}

void Folder::RenameReplace(const std::string& from, const std::string& to, const std::string& label)
{
    if (::renameat(handle_, from.c_str(), handle_, to.c_str()) != 0)
        throw FileError(LastError(), FileAction::Rename, label);
}

void Folder::RenameNoReplace(const std::string& from, const std::string& to, const std::string& label)
{
    if (::renameat2(handle_, from.c_str(), handle_, to.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        throw FileError(LastError(), FileAction::Rename, label);
    // A file system without that test (some network ones): a hard link
    // fails on a taken name; one without links either, a last look.
    if (::linkat(handle_, from.c_str(), handle_, to.c_str(), 0) == 0) {
        ::unlinkat(handle_, from.c_str(), 0);
        return;
    }
    if (errno == EEXIST)
        throw FileError(LastError(), FileAction::Rename, label);
    if (Look(to).exists)
        throw FileError(std::make_error_code(std::errc::file_exists), FileAction::Rename, label);
    RenameReplace(from, to, label);
}

void Folder::Remove(const std::string& name, const std::string& label)
{
    if (::unlinkat(handle_, name.c_str(), 0) != 0 && errno != ENOENT)
        throw FileError(LastError(), FileAction::Remove, label);
}

void Folder::RemoveQuietly(const std::string& name) noexcept
{
    ::unlinkat(handle_, name.c_str(), 0);
}

void Folder::Flush()
{
    const int rc = RetryOnInterrupt([&] { return ::fsync(handle_); });
    if (FlushFailed(rc))
        throw FileError(LastError(), FileAction::Flush, path_.empty() ? std::string(".") : path_);
}

bool Folder::FlushFileSystem()
{
#ifdef __linux__
    // Reports a write-back error of the file system not yet reported to
    // anyone, ours among them.
    if (::syncfs(handle_) != 0)
        throw FileError(LastError(), FileAction::Flush, path_.empty() ? std::string(".") : path_);
    return true;
#else
    return false;
#endif
}

void Folder::FlushFile(const std::string& name, const std::string& label)
{
    const int fd = OpenAt(handle_, name, O_RDONLY);
    if (fd < 0)
        throw FileError(LastError(), FileAction::Flush, label);
    const int rc = RetryOnInterrupt([&] { return ::fsync(fd); });
    const std::error_code error = LastError();
    ::close(fd);
    if (rc != 0)
        throw FileError(error, FileAction::Flush, label);
}

} // namespace Fonctions
