#include "engine_fixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

void EngineFixture::SetUp()
{
    std::string templ = (fs::temp_directory_path() / "qorvan-engine-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
}

void EngineFixture::TearDown()
{
    std::error_code ec;
    fs::remove_all(dir_, ec);
}

std::string EngineFixture::Path(const std::string& name) const
{
    return dir_ + "/" + name;
}

void EngineFixture::Write(const std::string& name, const std::string& bytes) const
{
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << name;
}

std::string EngineFixture::Read(const std::string& name) const
{
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool EngineFixture::Exists(const std::string& name) const
{
    return fs::exists(fs::symlink_status(Path(name)));
}

std::map<std::string, std::string> EngineFixture::Snapshot() const
{
    std::map<std::string, std::string> result;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        const std::string name = entry.path().filename().string();
        result[name] = entry.is_directory() ? "<dir>" : Read(name);
    }
    return result;
}

std::map<std::string, unsigned> EngineFixture::Modes() const
{
    std::map<std::string, unsigned> result;
    for (const auto& entry : fs::directory_iterator(dir_))
        result[entry.path().filename().string()] = static_cast<unsigned>(entry.symlink_status().permissions());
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
