// SPDX-License-Identifier: MIT
#include "environmentpath.h"

#include <cstring>

EnvironmentPath::EnvironmentPath(HKEY root, const wchar_t* subkey)
{
    openError_ = RegOpenKeyExW(root, subkey, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_);
}

EnvironmentPath::~EnvironmentPath()
{
    if (key_ != nullptr) {
        RegCloseKey(key_);
    }
}

EnvironmentPath::Status EnvironmentPath::query(Raw& raw) const
{
    if (openError_ != ERROR_SUCCESS) {
        return Status::unreadable;
    }
    // The first round passes a null buffer with size 0 to learn the size, and the next passes a
    // buffer of that size. If the value grew in between, the call returns ERROR_MORE_DATA with the
    // new size and the loop tries again.
    DWORD size = 0;
    for (;;) {
        raw.bytes.resize(size);
        LONG error = RegQueryValueExW(key_, L"Path", nullptr, &raw.type,
                                      size == 0 ? nullptr : reinterpret_cast<BYTE*>(raw.bytes.data()), &size);
        // A missing Path value is not an error: raw is reset to absent, and read() then reports
        // exists() false.
        if (error == ERROR_FILE_NOT_FOUND) {
            raw = Raw{};
            return Status::ok;
        }
        // Checking size against the buffer separates a real read from the size-query round, where
        // success comes with a size larger than the empty buffer.
        if (error == ERROR_SUCCESS && size <= raw.bytes.size()) {
            raw.bytes.resize(size);
            raw.exists = true;
            return Status::ok;
        }
        if (error != ERROR_MORE_DATA && error != ERROR_SUCCESS) {
            return Status::unreadable;
        }
        // The value grew between the two calls, or this was the size query.
    }
}

EnvironmentPath::Status EnvironmentPath::read()
{
    const Status status = query(raw_);
    if (status != Status::ok) {
        return status;
    }
    exists_ = raw_.exists;
    text_.clear();
    tail_.clear();
    if (!exists_) {
        return Status::ok;
    }
    if (raw_.type != REG_EXPAND_SZ && raw_.type != REG_SZ) {
        return Status::wrongType;
    }
    // The bytes are read as UTF-16 up to the first NUL. An odd final byte is left out of all but
    // kept in tail_. Example: "C:\x" with one NUL gives the text "C:\x" and a 2-byte tail.
    std::wstring all(raw_.bytes.size() / sizeof(wchar_t), L'\0');
    std::memcpy(all.data(), raw_.bytes.data(), all.size() * sizeof(wchar_t));
    const std::size_t end = all.find(L'\0');
    text_ = all.substr(0, end);
    tail_ = raw_.bytes.substr(text_.size() * sizeof(wchar_t));
    return Status::ok;
}

EnvironmentPath::Status EnvironmentPath::write(const std::wstring& text, bool& changedMeanwhile)
{
    Raw now;
    if (query(now) != Status::ok) {
        return Status::unreadable;
    }
    // The value now is compared byte for byte with what read() saw, so a change made between read
    // and write is caught and nothing is written.
    changedMeanwhile = now.exists != raw_.exists || now.type != raw_.type || now.bytes != raw_.bytes;
    if (changedMeanwhile) {
        return Status::ok;
    }
    std::string bytes(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t));
    // A value made here ends as the system's tools end theirs: one NUL.
    bytes += raw_.exists ? tail_ : std::string(sizeof(wchar_t), '\0');
    // Keeping the type and tail gives the value back its original form; a new value gets
    // REG_EXPAND_SZ.
    const DWORD type = raw_.exists ? raw_.type : REG_EXPAND_SZ;
    if (RegSetValueExW(key_, L"Path", 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                       static_cast<DWORD>(bytes.size())) != ERROR_SUCCESS) {
        return Status::unwritable;
    }
    return Status::ok;
}

EnvironmentPath::Status EnvironmentPath::erase(bool& changedMeanwhile)
{
    Raw now;
    if (query(now) != Status::ok) {
        return Status::unreadable;
    }
    changedMeanwhile = now.exists != raw_.exists || now.type != raw_.type || now.bytes != raw_.bytes;
    // If the value is already gone and nothing changed, there is nothing to erase, and that counts
    // as success.
    if (changedMeanwhile || !now.exists) {
        return Status::ok;
    }
    return RegDeleteValueW(key_, L"Path") == ERROR_SUCCESS ? Status::ok : Status::unwritable;
}
