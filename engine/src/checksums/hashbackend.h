// SPDX-License-Identifier: MIT
// One running cryptographic hash from the platform's library: OpenSSL's
// libcrypto (hashbackend_openssl.cpp) or Windows' CNG (hashbackend_bcrypt.cpp),
// chosen by CMake.
#pragma once

#include "checksums/digest.h"

#include <cstddef>
#include <vector>

namespace Fonctions {

class HashBackend {
public:
    // Any algorithm but Crc32. Throws EngineError when the library cannot
    // give it.
    explicit HashBackend(Digest::Algorithm algorithm);
    ~HashBackend();
    HashBackend(const HashBackend&) = delete;
    HashBackend& operator=(const HashBackend&) = delete;

    void Update(const void* data, std::size_t size);
    std::vector<unsigned char> Final();

private:
    void* state_ = nullptr;  // the library's context
    void* handle_ = nullptr; // Windows: the hash object
    std::vector<unsigned char> object_;
};

} // namespace Fonctions
