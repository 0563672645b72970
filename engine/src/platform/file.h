// SPDX-License-Identifier: MIT
// The engine's thin layer over the platform's file calls: one open file,
// read and written at explicit 64-bit offsets. POSIX descriptors here,
// Win32 handles under _WIN32. Failures throw EngineError naming the file.
#pragma once

#include "platform/nativehandle.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace Fonctions {

// UTF-8 text to a path the platform's calls accept. On Windows: wide, and
// a path too long for the system's older limit (MAX_PATH) made absolute
// and given the "\\?\" prefix, which lifts it whatever the machine's
// settings.
std::filesystem::path FsPath(const std::string& utf8);

class File {
public:
    // Opens an existing regular file for reading; anything else (missing,
    // a folder, a device, a pipe) is refused without being created.
    static File OpenRead(const std::string& path);

    // Creates a new file at path, never replacing anything, readable by
    // its owner alone.
    static File CreateNew(const std::string& path);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File(); // closes quietly; call Close() to hear about a failure

    const std::string& path() const noexcept { return path_; }
    // The name errors give: the path, unless the file stands in for
    // another (a temporary that becomes a part or the join's output).
    const std::string& label() const noexcept { return label_; }
    void ReportAs(std::string label) { label_ = std::move(label); }
    bool isOpen() const noexcept;

    std::uint64_t Size() const;

    // Reads up to size bytes at offset; returns fewer only at end of file.
    std::size_t ReadAt(std::uint64_t offset, char* data, std::size_t size);

    // Writes all size bytes at offset.
    void WriteAt(std::uint64_t offset, const char* data, std::size_t size);

    // Tells the system the file will be read or written front to back.
    void AdviseSequential() noexcept;

    // Asks the system to start writing these bytes to the disk now,
    // without waiting for it, so that the disk works while the next bytes
    // are copied and a later flush finds little left to do.
    void StartWriteBack(std::uint64_t offset, std::uint64_t length) noexcept;

    // Waits until the file's data (and what is needed to read it back) is
    // on the disk.
    void Flush();

    // Cuts or extends the file to size bytes.
    void SetSize(std::uint64_t size);

    // Permission bits (0777 and below; 0 where the system has none).
    std::uint32_t Mode() const;
    void SetMode(std::uint32_t mode);

    // What the in-kernel copy made of one request.
    struct KernelCopy {
        enum class Outcome {
            Copied,   // bytes moved (possibly fewer than asked)
            Declined, // the system cannot copy between these two files
            Failed,   // another error: the buffered path will name the file
        };
        Outcome outcome;
        std::size_t bytes;
    };
    // Copies up to size bytes at offset into to at toOffset without passing
    // them through this process (copy_file_range). Neither file position
    // moves. A full destination (disk full, quota, file-size limit) throws
    // the write error naming to; 0 bytes before the end counts as Declined.
    KernelCopy CopyTo(std::uint64_t offset, File& to, std::uint64_t toOffset, std::size_t size);

    void Close();

    // What tells this file apart and shows that it changed: the same file
    // (device and number), of the same length, with the same modification
    // and change times.
    struct Identity {
        std::uint64_t device = 0;
        std::uint64_t number = 0;
        std::uint64_t size = 0;
        std::int64_t modified = 0;
        std::int64_t changed = 0;
        bool operator==(const Identity&) const = default;
    };
    Identity Identify() const;

    // Takes an exclusive lock of the system on this open file without
    // waiting: false when another open of it holds one. The system drops
    // it when the file is closed or its process ends, however it ends.
    bool TryLock();

private:
    friend class Folder; // makes files inside the folder it holds
    using Handle = NativeHandle;
    static Handle InvalidHandle() noexcept;
    File(Handle handle, std::string path) noexcept;

    Handle handle_;
    std::string path_;
    std::string label_;
};

// Room left for this process in the file system holding directory ("" for
// the current one), and its allocation unit; nullopt when the system does
// not say.
struct FreeSpace {
    std::uint64_t available = 0;
    std::uint64_t blockSize = 0;
};
std::optional<FreeSpace> FreeSpaceIn(const std::string& directory) noexcept;

// The mode a new file gets from a source of sourceMode: its permission
// bits less the process's umask, as cp without -p.
std::uint32_t CreationMode(std::uint32_t sourceMode);

// Waits until the file at path is on the disk (see File::Flush).
// Errors name label, or path when it is empty.
void FlushFile(const std::string& path, const std::string& label = {});

// Waits until everything written to the file system that holds directory
// is on the disk, in one call, where the system has one (Linux: syncfs).
// False where it has none: flush file by file then.
bool FlushFileSystemOf(const std::string& directory);

// Waits until the entries of directory ("" for the current one) are on the
// disk: names created, renamed or removed there survive a power cut.
void FlushDirectory(const std::string& directory);

// Whether a file called name fits the file system that holds directory.
bool NameFits(const std::string& directory, const std::string& name);

// Whether the system keeps a file name as it is written. Windows drops the
// dots and blanks that end a name: "film.avi." opens "film.avi", and
// through "\\?\" makes a file other programs cannot open.
bool NameKept(const std::string& name);

// Throws, naming path, when the file there cannot be replaced or removed
// now: on Windows, another program holds it open (after waiting half a
// second for one that lets go). Says nothing where a rename always can,
// and of a missing file.
void CheckReplaceable(const std::string& path);

// Moves source over target, replacing a file already there (read-only
// included).
void RenameReplace(const std::string& source, const std::string& target, const std::string& label = {});

// Moves source to target, which must not exist: a file another program
// put there meanwhile is kept and the rename fails (the file system's own
// atomic test where it has one, else a look just before the rename).
void RenameNoReplace(const std::string& source, const std::string& target, const std::string& label = {});

// Removes a file; one already gone is no error.
void Remove(const std::string& path, const std::string& label = {});

// Lets this process hold a whole set open at once (999 parts and more),
// where the system sets a lower limit by default that it may raise.
void AllowManyOpenFiles() noexcept;

// Removes a file if it is there; for clean-up paths, so never throws.
void RemoveQuietly(const std::string& path) noexcept;

} // namespace Fonctions
