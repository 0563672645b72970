// SPDX-License-Identifier: MIT
#include "engine_fixture.h"

#include "platform/file.h"
#include <fonctions/fonctions.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Paths here are UTF-8, as the engine takes them (FsPath): a plain
// std::string would be read in the ANSI code page on Windows.
using Fonctions::FsPath;

// Copies the path's UTF-8 form byte by byte into a std::string, so that names outside ASCII keep
// their bytes instead of passing through the ANSI code page on Windows.
std::string Utf8(const fs::path& path)
{
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

} // namespace

void EngineFixture::SetUp()
{
#ifdef _WIN32
    // No mkdtemp: a random name, taken only if nobody has it yet.
    std::random_device rd;
    // create_directory returns false when the name is already taken, so the loop draws another
    // random name. After 100 tries the ASSERT returns from SetUp with dir_ still empty.
    for (int attempt = 0; dir_.empty(); ++attempt) {
        ASSERT_LT(attempt, 100);
        const fs::path candidate = fs::temp_directory_path() / ("qorvan-engine-" + std::to_string(rd()));
        if (fs::create_directory(candidate))
            dir_ = Utf8(candidate);
    }
#else
    // mkdtemp replaces the six X's in place and creates the folder, so templ must stay a writable
    // buffer.
    std::string templ = (fs::temp_directory_path() / "qorvan-engine-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
#endif
}

void EngineFixture::Reset() const
{
#ifdef _WIN32
    // Read-only entries are first given owner_write anywhere in the tree, since Windows refuses to
    // delete them otherwise.
    for (const auto& entry : fs::recursive_directory_iterator(FsPath(dir_)))
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
#endif
    // Only the contents go, so dir_ stays valid for the rest of the test.
    for (const auto& entry : fs::directory_iterator(FsPath(dir_)))
        fs::remove_all(entry.path());
}

void EngineFixture::TearDown()
{
    // The error_code overloads keep a failed cleanup from throwing out of TearDown.
    std::error_code ec;
#ifdef _WIN32
    for (const auto& entry : fs::recursive_directory_iterator(FsPath(dir_), ec))
        fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add, ec);
#endif
    fs::remove_all(FsPath(dir_), ec);
}

std::string EngineFixture::Path(const std::string& name) const
{
    return dir_ + Fonctions::kNativeSeparator + name;
}

void EngineFixture::Write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(FsPath(Path(name)), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

std::string EngineFixture::Read(const std::string& name) const
{
    std::ifstream in(FsPath(Path(name)), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool EngineFixture::Exists(const std::string& name) const
{
    // symlink_status makes a dangling link count as present.
    return fs::exists(fs::symlink_status(FsPath(Path(name))));
}

std::map<std::string, std::string> EngineFixture::Snapshot() const
{
    std::map<std::string, std::string> result;
    for (const auto& entry : fs::directory_iterator(FsPath(dir_))) {
        const std::string name = Utf8(entry.path().filename());
        // filename() gives the name relative to dir_, which is what Read expects.
        result[name] = entry.is_directory() ? "<dir>" : Read(name);
    }
    return result;
}

std::map<std::string, unsigned> EngineFixture::Modes() const
{
    std::map<std::string, unsigned> result;
    for (const auto& entry : fs::directory_iterator(FsPath(dir_)))
        result[Utf8(entry.path().filename())] = static_cast<unsigned>(entry.symlink_status().permissions());
    return result;
}

std::string EngineFixture::RandomBytes(std::size_t size, std::uint32_t seed)
{
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes)
        b = static_cast<char>(gen() & 0xFF);
    return bytes;
}
