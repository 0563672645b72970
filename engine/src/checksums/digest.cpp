// SPDX-License-Identifier: MIT
#include "checksums/digest.h"

#include "base/hex.h"
#include "checksums/crc32.h"
#include "checksums/hashbackend.h"

namespace Fonctions {

// Only the cryptographic algorithms get a HashBackend, whose constructor throws when the library
// lacks the algorithm. CRC-32 keeps its running value in crc_, which starts at 0.
Digest::Digest(Algorithm algorithm)
    : algorithm_(algorithm)
{
    if (algorithm != Algorithm::Crc32)
        backend_ = std::make_unique<HashBackend>(algorithm);
}

Digest::~Digest() = default;
Digest::Digest(Digest&&) noexcept = default;
Digest& Digest::operator=(Digest&&) noexcept = default;

// Feeds the backend when there is one, else folds the bytes into crc_; Crc32::Update returns crc_
// unchanged for an empty buffer.
void Digest::Update(const void* data, std::size_t size)
{
    if (backend_)
        backend_->Update(data, size);
    else
        crc_ = Crc32::Update(crc_, data, size);
}

std::vector<unsigned char> Digest::Final()
{
    if (backend_)
        return backend_->Final();
    // Big-endian: crc_ 0xCBF43926 gives the bytes CB F4 39 26, and each cast keeps only the low
    // eight bits of its shift.
    return { static_cast<unsigned char>(crc_ >> 24), static_cast<unsigned char>(crc_ >> 16),
             static_cast<unsigned char>(crc_ >> 8), static_cast<unsigned char>(crc_) };
}

bool Digest::Available(Algorithm algorithm) noexcept
{
    if (algorithm == Algorithm::Crc32)
        return true;
    // Availability is tested by building a throwaway backend; any exception, not only EngineError,
    // counts as unavailable.
    try {
        HashBackend backend(algorithm);
        return true;
    } catch (...) {
        return false;
    }
}

std::size_t Digest::Size(Algorithm algorithm) noexcept
{
    switch (algorithm) {
    case Algorithm::Crc32: return 4;
    case Algorithm::Md5: return 16;
    case Algorithm::Sha1: return 20;
    case Algorithm::Sha256: return 32;
    case Algorithm::Sha512: return 64;
    case Algorithm::Sha3_256: return 32;
    case Algorithm::Sha3_512: return 64;
    case Algorithm::Blake2b: return 64;
    }
    // Reached only for a value outside the enumerators, which has no digest size.
    return 0;
}

const char* Digest::Name(Algorithm algorithm) noexcept
{
    switch (algorithm) {
    case Algorithm::Crc32: return "CRC32";
    case Algorithm::Md5: return "MD5";
    case Algorithm::Sha1: return "SHA-1";
    case Algorithm::Sha256: return "SHA-256";
    case Algorithm::Sha512: return "SHA-512";
    case Algorithm::Sha3_256: return "SHA3-256";
    case Algorithm::Sha3_512: return "SHA3-512";
    case Algorithm::Blake2b: return "BLAKE2b";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

std::optional<Digest::Algorithm> Digest::FromTag(std::string_view tag) noexcept
{
    struct Tag {
        std::string_view text;
        Algorithm algorithm;
    };
    // Matching is exact and case-sensitive, so "SHA-256" as Name spells it is not a tag. Two tags,
    // "BLAKE2b" and "BLAKE2b-512", both give Blake2b.
    static constexpr Tag kTags[] = { { "MD5", Algorithm::Md5 },           { "SHA1", Algorithm::Sha1 },
                                     { "SHA256", Algorithm::Sha256 },     { "SHA512", Algorithm::Sha512 },
                                     { "SHA3-256", Algorithm::Sha3_256 }, { "SHA3-512", Algorithm::Sha3_512 },
                                     { "BLAKE2b", Algorithm::Blake2b },   { "BLAKE2b-512", Algorithm::Blake2b } };
    for (const Tag& t : kTags)
        if (t.text == tag)
            return t.algorithm;
    return std::nullopt;
}

std::string Digest::Hex(const std::vector<unsigned char>& digest)
{
    std::string out;
    // Two lower-case digits per byte: the byte 0x0A gives "0a", and an empty digest gives "".
    for (unsigned char b : digest)
        out += HexDigits(b, 2, HexCase::Lower);
    return out;
}

std::vector<unsigned char> Digest::FromHex(std::string_view text)
{
    std::vector<unsigned char> out;
    // An odd length gives an empty result, as an empty text does, so callers cannot tell the two
    // apart.
    if (text.size() % 2 != 0)
        return out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = HexValue(text[i]);
        const int low = HexValue(text[i + 1]);
        // One bad digit drops the bytes already decoded: "ab0g" gives nothing, not the one byte
        // AB.
        if (high < 0 || low < 0)
            return {};
        // For "aB", high is 10 and low is 11, giving the byte 0xAB.
        out.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    return out;
}

} // namespace Fonctions
