// SPDX-License-Identifier: MIT
// A fresh scratch directory per test, with helpers to fill it and to
// compare it before and after an operation.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Empties the scratch directory, read-only files included (which
    // Windows does not delete as they are).
    void Reset() const;

    // Full path of a name in the scratch directory.
    std::string Path(const std::string& name) const;
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

    // name -> contents ("<dir>" for folders) of everything in the directory.
    std::map<std::string, std::string> Snapshot() const;
    // name -> permission bits of everything in the directory.
    std::map<std::string, unsigned> Modes() const;

    static std::string RandomBytes(std::size_t size, std::uint32_t seed);

    std::string dir_;
};
