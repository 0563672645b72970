// SPDX-License-Identifier: MIT
// What File and the file helpers do alike on every system; the system
// calls themselves are in file_posix.cpp and file_windows.cpp.
#include "platform/file.h"

#include "platform/fileplatform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <system_error>
#include <utility>

namespace Fonctions {

// Each call adds the next counter value to a per-process seed, scrambles the sum, and reads it off
// as base-62 digits, lowest first.
std::string RandomTag()
{
    // Computed once, on the first call, from both the random device and the steady clock, so the
    // tags of one run do not rest on either alone.
    static const std::uint64_t seed = [] {
        std::random_device rd;
        return (std::uint64_t{ rd() } << 32) ^ rd() ^
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    }();
    // Atomic, so concurrent callers each take a distinct count.
    static std::atomic<std::uint64_t> counter{ 0 };
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::uint64_t bits = seed + 0x9E3779B97F4A7C15ull * ++counter;
    // Folds the high bits into the low ones, from which the digits below are drawn first.
    bits ^= bits >> 29;
    std::string tag;
    // Each step takes bits % 62 as an index into the 62 characters, then divides by 62: bits 125
    // gives 'B' (125 % 62 = 1), then 2 gives 'C'.
    for (std::size_t i = 0; i < kTagSize; ++i, bits /= 62)
        tag += alphabet[bits % 62];
    return tag;
}

// Accepts only exactly kTagSize ASCII letters and digits, the characters RandomTag draws from; the
// ranges are compared directly, so the locale plays no part.
bool IsTag(std::string_view text)
{
    return text.size() == kTagSize && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
           });
}

// label_ starts equal to the path; ReportAs may change it later.
File::File(Handle handle, std::string path) noexcept
    : handle_(handle),
      path_(std::move(path)),
      label_(path_)
{
}

// The source is left holding the invalid handle, so its destructor closes nothing.
File::File(File&& other) noexcept
    : handle_(std::exchange(other.handle_, InvalidHandle())),
      path_(std::move(other.path_)),
      label_(std::move(other.label_))
{
}

File& File::operator=(File&& other) noexcept
{
    // Without this test a self-move would close the very handle it then keeps.
    if (this != &other) {
        if (isOpen()) {
            // A close failure cannot leave this noexcept operator, so it is dropped, as in the
            // destructor.
            try {
                Close();
            } catch (...) {
            }
        }
        handle_ = std::exchange(other.handle_, InvalidHandle());
        path_ = std::move(other.path_);
        label_ = std::move(other.label_);
    }
    return *this;
}

File::~File()
{
    if (isOpen()) {
        try {
            Close();
        } catch (...) {
        }
    }
}

bool File::isOpen() const noexcept
{
    return handle_ != InvalidHandle();
}

void RemoveQuietly(const std::string& path) noexcept
{
    // Through Remove: a read-only file goes too on Windows.
    try {
        Remove(path);
    } catch (...) {
    }
}

} // namespace Fonctions
