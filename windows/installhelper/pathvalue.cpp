// SPDX-License-Identifier: MIT
#include <windows.h>

#include "pathvalue.h"

#include <vector>

namespace {

struct Entry {
    std::size_t begin;
    std::size_t length;
};

// Splits at every ";" with no trimming, so "A;B" gives spans (0,1) and (2,1), a trailing ";" adds
// an empty span at the end, and empty text gives one empty span.
std::vector<Entry> entries(const std::wstring& text)
{
    std::vector<Entry> list;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = text.find(L';', begin);
        list.push_back({ begin, (end == std::wstring::npos ? text.size() : end) - begin });
        if (end == std::wstring::npos) {
            return list;
        }
        begin = end + 1;
    }
}

bool sameText(std::wstring_view a, std::wstring_view b)
{
    // Ordinal comparison, with TRUE ignoring letter case.
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
        CSTR_EQUAL;
}

std::wstring expanded(const std::wstring& text)
{
    // The returned size counts the terminating null; zero means failure, and the text is then used
    // unexpanded.
    const DWORD size = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    if (size == 0) {
        return text;
    }
    std::wstring out(size, L'\0');
    if (ExpandEnvironmentStringsW(text.c_str(), out.data(), size) != size) {
        return text;
    }
    // Drops the terminating null the call wrote.
    out.resize(size - 1);
    return out;
}

// "C:\Outils\", "\"C:\Outils\"" and "C:\Outils" are one folder; "C:\" keeps
// its "\".
std::wstring comparable(std::wstring_view entry)
{
    std::wstring folder(entry);
    if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"') {
        folder = folder.substr(1, folder.size() - 2);
    }
    folder = expanded(folder);
    // Stopping at three characters keeps the "\" of a drive root such as "C:\".
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) {
        folder.pop_back();
    }
    return folder;
}

} // namespace

bool PathValue::names(std::wstring_view folder) const
{
    const std::wstring wanted = comparable(folder);
    for (const Entry& entry : entries(text_)) {
        // Empty entries are skipped so that stray ";" never match.
        if (entry.length != 0 &&
            sameText(comparable(std::wstring_view(text_).substr(entry.begin, entry.length)), wanted)) {
            return true;
        }
    }
    return false;
}

void PathValue::append(std::wstring_view folder)
{
    if (text_.empty()) {
        text_ = folder;
    } else if (text_.back() == L';') {
        text_.append(folder).push_back(L';');
    } else {
        text_.append(L";").append(folder);
    }
}

bool PathValue::remove(std::wstring_view folder)
{
    const std::vector<Entry> list = entries(text_);
    // Searching from the back removes the last matching entry, the one append() wrote.
    for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
        // Raw text is compared, not comparable(), so quotes, variables and a final "\" must match
        // exactly.
        if (!sameText(std::wstring_view(text_).substr(entry->begin, entry->length), folder)) {
            continue;
        }
        std::size_t begin = entry->begin;
        std::size_t end = entry->begin + entry->length;
        // In "A;B", removing "B" erases ";B" to give "A", while removing "A" erases "A;" to give
        // "B".
        if (end < text_.size()) {
            ++end; // the ";" after it
        } else if (begin > 0) {
            --begin; // last entry: the ";" before it
        }
        text_.erase(begin, end - begin);
        return true;
    }
    return false;
}
