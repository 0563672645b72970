// SPDX-License-Identifier: MIT
// Preloaded under dererezi by the tests: logs every flush, rename and
// removal the tool makes, one line per call, to the file named by
// QORVAN_SYNC_LOG, then lets the call through, after QORVAN_SYNC_DELAY_US
// microseconds when that is set (a slow disk, so that a signal can be sent
// in every phase of an operation).
//   fsync PATH | fdatasync PATH | syncfs PATH | rename FROM TO | unlink PATH
//   | sync_file_range PATH
#include <dlfcn.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

namespace {

template <typename F> F Next(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void Log(const std::string& line)
{
    if (const char* delay = ::getenv("QORVAN_SYNC_DELAY_US"))
        ::usleep(static_cast<useconds_t>(::atoi(delay)));
    const char* path = ::getenv("QORVAN_SYNC_LOG");
    if (!path)
        return;
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const std::string text = line + "\n";
    const ssize_t w = ::write(fd, text.data(), text.size());
    (void)w;
    ::close(fd);
}

std::string PathOf(int fd)
{
    char link[64];
    char target[PATH_MAX];
    ::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string("?");
}

// Relative names made absolute, as /proc gives them for descriptors:
// from the current folder, or from the open folder dir of an *at call.
std::string Absolute(const char* path, int dir = AT_FDCWD)
{
    if (path[0] == '/')
        return path;
    if (dir != AT_FDCWD)
        return PathOf(dir) + "/" + path;
    char cwd[PATH_MAX];
    return std::string(::getcwd(cwd, sizeof cwd) ? cwd : ".") + "/" + path;
}

} // namespace

extern "C" {

int fsync(int fd)
{
    Log("fsync " + PathOf(fd));
    return Next<int (*)(int)>("fsync")(fd);
}

int fdatasync(int fd)
{
    Log("fdatasync " + PathOf(fd));
    return Next<int (*)(int)>("fdatasync")(fd);
}

int syncfs(int fd)
{
    Log("syncfs " + PathOf(fd));
    return Next<int (*)(int)>("syncfs")(fd);
}

int sync_file_range(int fd, off64_t offset, off64_t length, unsigned int flags)
{
    Log("sync_file_range " + PathOf(fd));
    return Next<int (*)(int, off64_t, off64_t, unsigned int)>("sync_file_range")(fd, offset, length, flags);
}

int rename(const char* from, const char* to)
{
    Log("rename " + Absolute(from) + " " + Absolute(to));
    return Next<int (*)(const char*, const char*)>("rename")(from, to);
}

// Renames within the folder an operation holds open, replacing or not:
// logged as renames.
int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    Log("rename " + Absolute(from, fromDir) + " " + Absolute(to, toDir));
    return Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    Log("rename " + Absolute(from, fromDir) + " " + Absolute(to, toDir));
    return Next<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2")(fromDir, from, toDir, to,
                                                                                        flags);
}

int unlink(const char* path)
{
    Log("unlink " + Absolute(path));
    return Next<int (*)(const char*)>("unlink")(path);
}

int unlinkat(int dir, const char* path, int flags)
{
    Log("unlink " + Absolute(path, dir));
    return Next<int (*)(int, const char*, int)>("unlinkat")(dir, path, flags);
}

} // extern "C"
