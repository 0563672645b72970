// SPDX-License-Identifier: MIT
#pragma once

#include <windows.h>

#include <string>

// The Path value of an environment key (the machine's or the user's), read
// and written as its raw bytes: its type (REG_EXPAND_SZ or REG_SZ) and
// whatever follows the text (its final NUL, or none) are written back as
// they were read.
class EnvironmentPath {
public:
    enum class Status { ok, unreadable, wrongType, unwritable };

    EnvironmentPath(HKEY root, const wchar_t* subkey);
    ~EnvironmentPath();
    EnvironmentPath(const EnvironmentPath&) = delete;
    EnvironmentPath& operator=(const EnvironmentPath&) = delete;

    Status read();
    bool exists() const { return exists_; }
    const std::wstring& text() const { return text_; }

    // Writes text in place of what read() saw, unless the value changed
    // since (another program editing PATH): then nothing is written and the
    // caller reads again.
    Status write(const std::wstring& text, bool& changedMeanwhile);
    Status erase(bool& changedMeanwhile);

private:
    struct Raw {
        bool exists = false;
        DWORD type = REG_NONE;
        std::string bytes;
    };
    Status query(Raw& raw) const;

    HKEY key_ = nullptr;
    LONG openError_;
    Raw raw_;
    bool exists_ = false;
    std::wstring text_;
    std::string tail_;
};
