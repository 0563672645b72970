// The engine's thin layer over the platform's file calls: one open file,
// read and written at explicit 64-bit offsets. POSIX descriptors here,
// Win32 handles under _WIN32. Failures throw EngineError naming the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Fonctions {

class File {
public:
    // Opens an existing regular file for reading; anything else (missing,
    // a folder, a device, a pipe) is refused without being created.
    static File OpenRead(const std::string& path);

    // Creates a new file with a name of its own choosing in directory
    // ("" for the current one), never replacing anything.
    static File CreateTemporary(const std::string& directory);

    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File(); // closes quietly; call Close() to hear about a failure

    const std::string& path() const noexcept { return path_; }
    bool isOpen() const noexcept;

    std::uint64_t Size() const;

    // Reads up to size bytes at offset; returns fewer only at end of file.
    std::size_t ReadAt(std::uint64_t offset, char* data, std::size_t size);

    // Writes all size bytes at offset.
    void WriteAt(std::uint64_t offset, const char* data, std::size_t size);

    // Tells the system the file will be read or written front to back.
    void AdviseSequential() noexcept;

    void Close();

private:
#ifdef _WIN32
    using Handle = void*;
    static Handle InvalidHandle() noexcept;
#else
    using Handle = int;
    static constexpr Handle InvalidHandle() noexcept { return -1; }
#endif
    File(Handle handle, std::string path) noexcept;

    Handle handle_;
    std::string path_;
};

// Moves source over target, replacing a file already there.
void RenameReplace(const std::string& source, const std::string& target);

// Removes a file if it is there; for clean-up paths, so never throws.
void RemoveQuietly(const std::string& path) noexcept;

} // namespace Fonctions
