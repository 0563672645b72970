// SPDX-License-Identifier: MIT
// Builds a small part set from fuzzed bytes (header, part lengths and
// contents, missing parts, and often a side file film.sfv: fuzzed bytes,
// or the parts' own CRCs with a line dropped, a CRC off by a bit, lines
// naming other files, a name twice) and runs the join's check, the
// side-file verification and the join on it. Any outcome may be a
// refusal; the check and the verification must agree with the join, a
// success must give exactly the data of the parts as the header counts
// them, and nothing may be left behind.
//
// One input in two of the others takes the plain-set path instead: parts
// film.avi.001 ... without a header, beside side files of the kinds other
// programs write (SFV, md5/sha1/sha256/sha512 lists, .crc), per part or
// for the whole file, sound, spoilt or fuzzed; joined, checked and
// verified with the plain option, a success giving the parts' bytes whole.
#include <fonctions/fonctions.h>
#include <fonctions/partset.h>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <zlib.h>

namespace fs = std::filesystem;

namespace {

class QuietHost : public Fonctions::EngineHost {
public:
    void PumpEvents() override { }
    void ShowMessage(const std::string&, const std::string&) override { ++messages; }
    void Finished(const Fonctions::EngineResult& done) override { result = done; }
    int messages = 0;
    Fonctions::EngineResult result;
};

// Hands out the fuzzed bytes, then zeros.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size)
        : data_(data),
          size_(size)
    {
    }
    std::uint8_t Byte() { return size_ ? (--size_, *data_++) : 0; }
    std::string Bytes(std::size_t n)
    {
        std::string s;
        for (std::size_t i = 0; i < n; ++i)
            s.push_back(static_cast<char>(Byte()));
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// A scratch folder for the whole run, removed at exit. In memory where
// there is such a file system: every join waits for its output to reach the
// disk, which would otherwise set the fuzzer's pace.
class WorkDirectory {
public:
    WorkDirectory()
    {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string templ = (base / "qorvan-fuzz-XXXXXX").string();
        if (!::mkdtemp(templ.data()))
            std::abort();
        path_ = templ + "/";
    }
    ~WorkDirectory()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

const std::string& WorkDir()
{
    static const WorkDirectory dir;
    return dir.path();
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

std::set<std::string> Listing()
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(WorkDir()))
        names.insert(e.path().filename().string());
    return names;
}

// film.sfv from the parts on disk, spoilt as the fuzzed mode byte says.
std::string SideFile(Input& in, const std::string& dir, int files)
{
    const std::uint8_t mode = in.Byte();
    if (mode & 1)
        return in.Bytes(static_cast<std::size_t>(in.Byte()) * 4); // anything at all
    const int dropped = (mode & 2) ? 1 + in.Byte() % files : 0;
    const int spoilt = (mode & 4) ? 1 + in.Byte() % files : 0;
    const char* end = (mode & 8) ? "\n" : "\r\n";
    std::string text = std::string("; fuzz") + end;
    for (int k = 1; k <= files + 1; ++k) {
        const std::string name = "film" + Fonctions::PartSuffix(k);
        const std::string bytes = ReadAll(dir + name);
        auto crc = ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        if (k == spoilt)
            crc ^= 1u << (in.Byte() % 32);
        if (k == dropped)
            continue;
        char hex[9];
        std::snprintf(hex, sizeof hex, (mode & 16) ? "%08lx" : "%08lX", static_cast<unsigned long>(crc));
        text += name + " " + hex + end;
    }
    if (mode & 32)
        text += std::string("../film.001 00000000") + end + "/etc/passwd 12345678" + end + "film.001/ 0" + end;
    if (mode & 64)
        text += text.substr(text.find(end) + std::string(end).size()); // every name twice
    if (mode & 128)
        text += in.Bytes(in.Byte() % 24);
    return text;
}

std::string Hex(const unsigned char* bytes, std::size_t size, bool upper)
{
    std::string out;
    char two[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(two, sizeof two, upper ? "%02X" : "%02x", bytes[i]);
        out += two;
    }
    return out;
}

// The digest of bytes as other programs' side files hold it: CRC-32 in
// eight upper-case digits, the others in lower-case hex.
std::string Sum(int kind, const std::string& bytes)
{
    static const EVP_MD* (*const methods[])() = { EVP_md5, EVP_sha1, EVP_sha256, EVP_sha512 };
    if (kind == 0) {
        const auto crc = ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        const unsigned char be[4] = { static_cast<unsigned char>(crc >> 24), static_cast<unsigned char>(crc >> 16),
                                      static_cast<unsigned char>(crc >> 8), static_cast<unsigned char>(crc) };
        return Hex(be, 4, true);
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, methods[kind - 1](), nullptr);
    return Hex(digest, size, false);
}

// A side file of the plain set film.avi.001 ... on disk, of the kind the
// fuzzed byte says, spoilt as the next ones say. Returns its name.
std::string PlainSideFile(Input& in, const std::string& dir, int files, std::string& text)
{
    static const char* const extensions[] = { "sfv", "md5", "sha1", "sha256", "sha512", "crc" };
    const std::uint8_t mode = in.Byte();
    const int kind = mode % 6;
    const std::string name = std::string("film.avi.") + extensions[kind];
    if (mode & 8) {
        text = in.Bytes(static_cast<std::size_t>(in.Byte()) * 2);
        return name;
    }
    std::string whole;
    std::vector<std::string> parts;
    for (int k = 1; k <= files + 1; ++k) {
        parts.push_back(ReadAll(dir + "film.avi" + Fonctions::PartSuffix(k)));
        whole += parts.back();
    }
    const int spoilt = (mode & 16) ? in.Byte() % (files + 2) : -1; // files + 1: the whole file
    const auto sum = [&](int k, const std::string& bytes) {
        std::string s = Sum(kind == 5 ? 0 : kind, bytes);
        if (k == spoilt)
            s[in.Byte() % s.size()] ^= 1;
        return s;
    };
    if (kind == 5) {
        text = "filename=film.avi\nsize=" + std::to_string(whole.size() + ((mode & 32) ? 1 : 0)) +
            "\ncrc32=" + sum(files + 1, whole) + "\n";
        return name;
    }
    const bool perPart = !(mode & 64);
    for (int k = 1; k <= (perPart ? files + 1 : 0); ++k) {
        if ((mode & 32) && k == 1 + in.Byte() % files)
            continue; // a line dropped
        const std::string part = "film.avi" + Fonctions::PartSuffix(k);
        const std::string digest = sum(k, parts[static_cast<std::size_t>(k - 1)]);
        text += kind == 0 ? part + " " + digest + "\r\n" : digest + ((mode & 128) ? " *" : "  ") + part + "\n";
    }
    if (!perPart || (mode & 128)) {
        const std::string digest = sum(files + 1, whole);
        text += kind == 0 ? "film.avi " + digest + "\r\n" : digest + "  film.avi\n";
    }
    return name;
}

void Check(bool ok, const char* what);

// The plain path: FindPlainSet, CheckSet, VerifySet and JoinFiles with
// the plain option must agree, and a join gives every part whole.
int PlainRun(Input& in, const std::string& dir)
{
    const std::uint8_t flags = in.Byte();
    const int files = 1 + in.Byte() % 8;
    const std::size_t share = 1 + in.Byte() % 32;
    const int missing = (flags & 8) ? 1 + in.Byte() % files : 0;
    for (int k = 1; k <= files; ++k) {
        std::size_t length = k < files ? share : 1 + in.Byte() % share;
        if (flags & 4)
            length = in.Byte() % 48;
        if (k != missing)
            std::ofstream(dir + "film.avi" + Fonctions::PartSuffix(k), std::ios::binary) << in.Bytes(length);
    }
    for (int side = 0; side < (flags & 3); ++side) {
        std::string text;
        const std::string name = PlainSideFile(in, dir, files, text);
        std::ofstream(dir + name, std::ios::binary) << text;
    }
    if (flags & 16)
        std::ofstream(dir + "film.avi", std::ios::binary) << "older"; // the join then writes film_Qorvan.avi
    const std::set<std::string> before = Listing();
    const std::string first = dir + "film.avi.001";
    const Fonctions::JoinOptions plain{ .plain = true };

    Fonctions::PartSet::Header header{};
    const std::string start = ReadAll(first);
    std::copy_n(start.begin(), std::min(start.size(), header.size()), header.begin());
    const bool ours = start.size() >= header.size() && Fonctions::PartSet::ParseCount(header).has_value();
    const auto found = Fonctions::FindPlainSet(first);
    bool checked = false;
    Fonctions::SetInfo info;
    try {
        info = Fonctions::CheckSet(first, plain);
        checked = true;
    } catch (const Fonctions::EngineError&) {
    }
    QuietHost host;
    bool verified = false;
    try {
        verified = Fonctions::VerifySet(first, host, plain).problems.empty();
    } catch (const Fonctions::EngineError&) {
    }
    Check(Listing() == before, "a plain verification left something behind");
    bool joined = false;
    try {
        Fonctions::JoinFiles(first, host, plain);
        joined = true;
    } catch (const Fonctions::EngineError&) {
    }
    std::set<std::string> after = Listing();
    if (!joined) {
        Check(after == before, "a refused plain join left something behind");
        Check(host.messages == 0, "a refused plain join reported success");
    } else {
        Check(host.result.files.size() == 1, "the plain join did not say what it wrote");
        after.erase(fs::path(host.result.files.front()).filename().string());
        Check(after == before, "the plain join touched something besides its output");
    }
    if (ours)
        return 0; // a valid header: joined the designed way, as the other half checks
    // FindPlainSet never hides a set the check accepts; it may offer one
    // the check refuses (parts of no fixed size, a list that cannot be
    // read), so that the join says why, and that join must then refuse.
    Check(!checked || found.has_value(), "FindPlainSet hides a set the plain check accepts");
    Check(checked || !found.has_value() || !joined, "a plain set the check refuses was joined");
    Check(joined == (checked && verified), "the plain check, verification and join disagree");
    if (!joined)
        return 0;
    std::string expected;
    for (int k = 1; k <= info.partCount; ++k)
        expected += ReadAll(dir + "film.avi" + Fonctions::PartSuffix(k));
    Check(ReadAll(info.outputPath) == expected, "the plain output differs from the parts");
    Check(info.outputPath == found->outputPath && info.outputSize == found->size, "FindPlainSet told another set");
    return 0;
}

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "join_fuzzer: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& dir = WorkDir();
    for (const auto& e : fs::directory_iterator(dir))
        fs::remove_all(e.path());

    Input in(data, size);
    if (size > 0 && (data[0] & 0x80)) {
        in.Byte();
        return PlainRun(in, dir);
    }
    const std::uint8_t flags = in.Byte();
    const int files = 1 + in.Byte() % 8;

    // Mostly headers a split could write, so the fuzzer gets past them.
    std::string header;
    if (flags & 1) {
        header = in.Bytes(8);
    } else {
        const int count = (flags & 2) ? files : 1 + in.Byte() % 9;
        char digits[4];
        std::snprintf(digits, sizeof digits, "%03d", count);
        header = in.Bytes(3) + "  " + digits;
    }
    const std::size_t share = 1 + in.Byte() % 32;
    const int missing = (flags & 8) ? 1 + in.Byte() % files : 0;

    for (int k = 1; k <= files; ++k) {
        std::size_t length = k < files ? share : 1 + in.Byte() % share;
        if (flags & 4)
            length = in.Byte() % 48; // any length at all
        std::string bytes = in.Bytes(length);
        if (k == 1)
            bytes = (flags & 16) ? header.substr(0, in.Byte() % 9) + bytes : header + bytes;
        if (k == missing)
            continue;
        std::ofstream(dir + "film" + Fonctions::PartSuffix(k), std::ios::binary) << bytes;
    }
    if (flags & 32)
        std::ofstream(dir + "film.sfv", std::ios::binary) << SideFile(in, dir, files);
    const std::set<std::string> before = Listing();
    const std::string first = dir + "film.001";

    bool checked = false;
    Fonctions::SetInfo info;
    try {
        info = Fonctions::CheckSet(first);
        checked = true;
    } catch (const Fonctions::EngineError&) {
    }

    QuietHost host;
    bool verified = false;
    try {
        verified = Fonctions::VerifySet(first, host).problems.empty();
    } catch (const Fonctions::EngineError&) {
    }
    Check(Listing() == before, "a verification left something behind");

    bool joined = false;
    try {
        Fonctions::JoinFiles(first, host);
        joined = true;
    } catch (const Fonctions::EngineError&) {
    }
    // The join refuses what the verification finds wrong, and joins what
    // both the check and the verification accept. The check judges the
    // lengths alone: a side file whose sums vouch for parts of odd lengths
    // lets the join and the verification through all the same.
    Check(!joined || verified, "the join took a set the verification refuses");
    Check(!(checked && verified) || joined, "the join refused a set the check and the verification accept");

    std::set<std::string> after = Listing();
    if (!joined) {
        Check(after == before, "a refused join left something behind");
        Check(host.messages == 0, "a refused join reported success");
        return 0;
    }
    Check(host.messages == 1, "no completion message");
    Check(host.result.files.size() == 1, "the join did not say what it wrote");
    const std::string outputPath = host.result.files.front();
    after.erase(fs::path(outputPath).filename().string());
    Check(after == before, "the join touched something besides its output");

    // What the parts the join read hold, part 1 less its header.
    std::string expected;
    for (std::size_t k = 0; k < host.result.read.size(); ++k) {
        Check(host.result.read[k] == dir + "film" + Fonctions::PartSuffix(static_cast<int>(k) + 1),
              "the join read another file than the set's parts");
        const std::string part = ReadAll(host.result.read[k]);
        expected += k == 0 ? part.substr(8) : part;
    }
    const std::string output = ReadAll(outputPath);
    Check(output == expected, "the output differs from the parts' data");
    if (checked) {
        Check(static_cast<int>(host.result.read.size()) == info.partCount, "the check announced another count");
        Check(outputPath == info.outputPath, "the check announced another output");
        Check(output.size() == info.outputSize, "the check announced another size");
    }
    return 0;
}
