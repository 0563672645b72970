// SPDX-License-Identifier: MIT
#include "checksums/hashbackend.h"

#include <fonctions/errors.h>

#include <openssl/evp.h>

namespace Fonctions {

namespace {

const EVP_MD* Method(Digest::Algorithm algorithm)
{
    switch (algorithm) {
    case Digest::Algorithm::Md5: return EVP_md5();
    case Digest::Algorithm::Sha1: return EVP_sha1();
    case Digest::Algorithm::Sha256: return EVP_sha256();
    case Digest::Algorithm::Sha512: return EVP_sha512();
    case Digest::Algorithm::Sha3_256: return EVP_sha3_256();
    case Digest::Algorithm::Sha3_512: return EVP_sha3_512();
    case Digest::Algorithm::Blake2b: return EVP_blake2b512();
    case Digest::Algorithm::Crc32: break;
    }
    // Crc32 never comes here from Digest, which computes it itself; a null method makes the
    // constructor throw.
    return nullptr;
}

[[noreturn]] void Unavailable(Digest::Algorithm algorithm)
{
    throw EngineError(ErrorKind::IoError,
                      std::string("Le calcul ") + Digest::Name(algorithm) +
                          " n'est pas disponible (bibliothèque OpenSSL).");
}

EVP_MD_CTX* Context(void* state)
{
    return static_cast<EVP_MD_CTX*>(state);
}

} // namespace

HashBackend::HashBackend(Digest::Algorithm algorithm)
{
    const EVP_MD* method = Method(algorithm);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // A throwing constructor runs no destructor, so the context is freed before Unavailable
    // throws.
    if (!method || !context || EVP_DigestInit_ex(context, method, nullptr) != 1) {
        EVP_MD_CTX_free(context);
        Unavailable(algorithm);
    }
    state_ = context;
}

HashBackend::~HashBackend()
{
    EVP_MD_CTX_free(Context(state_));
}

void HashBackend::Update(const void* data, std::size_t size)
{
    // Zero-length updates skip the library call.
    if (size > 0 && EVP_DigestUpdate(Context(state_), data, size) != 1)
        throw EngineError(ErrorKind::IoError, "Échec du calcul d'empreinte (bibliothèque OpenSSL).");
}

std::vector<unsigned char> HashBackend::Final()
{
    // The buffer starts at the largest digest OpenSSL can give and is cut to the length it
    // reports, such as 32 for SHA-256.
    std::vector<unsigned char> out(EVP_MAX_MD_SIZE);
    unsigned int size = 0;
    if (EVP_DigestFinal_ex(Context(state_), out.data(), &size) != 1)
        throw EngineError(ErrorKind::IoError, "Échec du calcul d'empreinte (bibliothèque OpenSSL).");
    out.resize(size);
    return out;
}

} // namespace Fonctions
