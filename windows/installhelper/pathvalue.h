// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

// A PATH as the registry holds it: entries separated by ";". Adding and
// taking away one folder leaves every other character as it was, so that
// taking away what was added gives back the very same text.
class PathValue {
public:
    explicit PathValue(std::wstring text)
        : text_(std::move(text))
    {
    }

    const std::wstring& text() const { return text_; }

    // Whether an entry names the folder as the system would find it: letter
    // case, quotes, a final "\" and environment variables aside.
    bool names(std::wstring_view folder) const;

    // The folder at the end: "A;B" gives "A;B;folder", "A;B;" gives
    // "A;B;folder;", "" gives "folder".
    void append(std::wstring_view folder);

    // Takes away the last entry written exactly as folder (letter case
    // aside), with the separator append() put beside it. False when there
    // is none.
    bool remove(std::wstring_view folder);

private:
    std::wstring text_;
};
