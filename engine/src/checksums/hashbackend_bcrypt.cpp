// SPDX-License-Identifier: MIT
// Windows' own hashing (CNG): Debian has no OpenSSL for MinGW-w64.
#include "checksums/hashbackend.h"

#include <fonctions/errors.h>

#include <windows.h>
#include <bcrypt.h>

#include <algorithm>
#include <limits>

namespace Fonctions {

namespace {

// Null for the algorithms this backend does not compute; the constructor turns that into an
// EngineError.
const wchar_t* AlgorithmId(Digest::Algorithm algorithm)
{
    switch (algorithm) {
    case Digest::Algorithm::Md5: return BCRYPT_MD5_ALGORITHM;
    case Digest::Algorithm::Sha1: return BCRYPT_SHA1_ALGORITHM;
    case Digest::Algorithm::Sha256: return BCRYPT_SHA256_ALGORITHM;
    case Digest::Algorithm::Sha512: return BCRYPT_SHA512_ALGORITHM;
    // CNG has no BLAKE2, and SHA-3 only on the newest systems: such a
    // list's digest is said to be unavailable, naming it.
    case Digest::Algorithm::Sha3_256:
    case Digest::Algorithm::Sha3_512:
    case Digest::Algorithm::Blake2b:
    case Digest::Algorithm::Crc32: break;
    }
    return nullptr;
}

[[noreturn]] void Failed(Digest::Algorithm algorithm)
{
    throw EngineError(ErrorKind::IoError,
                      std::string("Le calcul ") + Digest::Name(algorithm) + " n'est pas disponible (CNG de Windows).");
}

bool Ok(NTSTATUS status)
{
    // NTSTATUS success and informational codes are non-negative; warnings and errors are negative.
    return status >= 0;
}

} // namespace

HashBackend::HashBackend(Digest::Algorithm algorithm)
{
    BCRYPT_ALG_HANDLE provider = nullptr;
    const wchar_t* id = AlgorithmId(algorithm);
    if (!id || !Ok(::BCryptOpenAlgorithmProvider(&provider, id, nullptr, 0)))
        Failed(algorithm);
    BCRYPT_HASH_HANDLE hash = nullptr;
    // A constructor that throws runs no destructor, so the provider opened above is closed here
    // before Failed throws.
    if (!Ok(::BCryptCreateHash(provider, &hash, nullptr, 0, nullptr, 0, 0))) {
        ::BCryptCloseAlgorithmProvider(provider, 0);
        Failed(algorithm);
    }
    state_ = provider;
    handle_ = hash;
    // object_ holds Size(algorithm) bytes and is only a template for Final's output buffer, since
    // CNG wants a buffer of exactly the hash length.
    object_.resize(Digest::Size(algorithm));
}

HashBackend::~HashBackend()
{
    if (handle_)
        ::BCryptDestroyHash(static_cast<BCRYPT_HASH_HANDLE>(handle_));
    if (state_)
        ::BCryptCloseAlgorithmProvider(static_cast<BCRYPT_ALG_HANDLE>(state_), 0);
}

void HashBackend::Update(const void* data, std::size_t size)
{
    // BCryptHashData takes a non-const pointer, hence the const_cast.
    auto* bytes = static_cast<PUCHAR>(const_cast<void*>(data));
    while (size > 0) {
        // BCryptHashData takes a ULONG length, which is 32 bits on Windows, so larger buffers go
        // in slices of at most ULONG's maximum.
        const auto n = static_cast<ULONG>(std::min<std::size_t>(size, std::numeric_limits<ULONG>::max()));
        if (!Ok(::BCryptHashData(static_cast<BCRYPT_HASH_HANDLE>(handle_), bytes, n, 0)))
            throw EngineError(ErrorKind::IoError, "Échec du calcul d'empreinte (CNG de Windows).");
        bytes += n;
        size -= n;
    }
}

std::vector<unsigned char> HashBackend::Final()
{
    // Copying object_ gives a buffer of the right length, such as 32 bytes for SHA-256.
    std::vector<unsigned char> out = object_;
    if (!Ok(::BCryptFinishHash(static_cast<BCRYPT_HASH_HANDLE>(handle_), out.data(), static_cast<ULONG>(out.size()),
                               0)))
        throw EngineError(ErrorKind::IoError, "Échec du calcul d'empreinte (CNG de Windows).");
    return out;
}

} // namespace Fonctions
