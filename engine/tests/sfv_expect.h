// SPDX-License-Identifier: MIT
// Checks a split's side file against the parts, with zlib's CRC-32 rather
// than the engine's own: the two must agree on every part.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

inline std::string ZlibCrcHex(const std::string& bytes)
{
    const auto crc = ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lX", static_cast<unsigned long>(crc));
    return hex;
}

// Every "<base>.NNN" of files, in order, one line each after the comments,
// CR LF ends: then base.sfv is taken out of snapshot.
inline void TakeSideFile(std::map<std::string, std::string>& snapshot, const std::string& base,
                         const std::map<std::string, std::string>& files)
{
    const auto side = snapshot.find(base + ".sfv");
    ASSERT_NE(side, snapshot.end()) << base << ".sfv missing";
    std::string lines;
    for (const auto& [name, bytes] : files)
        if (name.size() == base.size() + 4 && name.compare(0, base.size(), base) == 0 && name[base.size()] == '.' &&
            name.find_first_not_of("0123456789", base.size() + 1) == std::string::npos)
            lines += name + " " + ZlibCrcHex(bytes) + "\r\n";
    const std::string& text = side->second;
    ASSERT_GE(text.size(), lines.size());
    EXPECT_EQ(text.substr(text.size() - lines.size()), lines);
    EXPECT_EQ(text.front(), ';');
    snapshot.erase(side);
}
