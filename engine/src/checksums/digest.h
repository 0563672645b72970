// SPDX-License-Identifier: MIT
// The digests that other programs' side files carry: CRC-32 (SFV and .crc
// files) and the coreutils checksums (MD5, SHA-1, SHA-256, SHA-512). The
// cryptographic ones come from the system's library (HashBackend), never
// from code of our own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Fonctions {

class HashBackend;

class Digest {
public:
    enum class Algorithm { Crc32, Md5, Sha1, Sha256, Sha512, Sha3_256, Sha3_512, Blake2b };

    explicit Digest(Algorithm algorithm);
    ~Digest();
    Digest(Digest&&) noexcept;
    Digest& operator=(Digest&&) noexcept;
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    Algorithm algorithm() const noexcept { return algorithm_; }
    void Update(const void* data, std::size_t size);
    // The digest of everything fed since the start; the object is spent.
    // CRC-32 comes as its four bytes, most significant first.
    std::vector<unsigned char> Final();

    // Whether the system's library computes it here (CRC-32 always).
    static bool Available(Algorithm algorithm) noexcept;
    // Bytes of a digest: 4, 16, 20, 32, 64.
    static std::size_t Size(Algorithm algorithm) noexcept;
    // "CRC32", "MD5", "SHA-1", "SHA-256", "SHA-512", "SHA3-256", "SHA3-512",
    // "BLAKE2b", for messages.
    static const char* Name(Algorithm algorithm) noexcept;
    // The digest a tagged list line names ("SHA256 (name) = …", as the
    // coreutils and b2sum write them); nullopt for any other tag.
    static std::optional<Algorithm> FromTag(std::string_view tag) noexcept;
    // Lower-case hex, as the checksum tools write it.
    static std::string Hex(const std::vector<unsigned char>& digest);
    // Hex digits of either case to bytes; empty when text is not hex of an
    // even length.
    static std::vector<unsigned char> FromHex(std::string_view text);

private:
    Algorithm algorithm_;
    std::uint32_t crc_ = 0;
    std::unique_ptr<HashBackend> backend_; // null for CRC-32
};

} // namespace Fonctions
