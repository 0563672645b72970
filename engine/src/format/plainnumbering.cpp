// SPDX-License-Identifier: MIT
#include "format/plainnumbering.h"

#include "platform/file.h"
#include <fonctions/errors.h>
#include "platform/namecase.h"

#include <algorithm>
#include <filesystem>

namespace Fonctions {

namespace {

namespace fs = std::filesystem;

// Numbers past this many digits are no piece's: no program writes them,
// and they would not fit the count.
constexpr std::size_t kMaxDigits = 9;

bool AllDigits(std::string_view text, int radix = 10)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [radix](char c) {
        return (c >= '0' && c <= '9') || (radix == 16 && c >= 'a' && c <= 'f');
    });
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::symlink_status(FsPath(path), ec).type() != fs::file_type::not_found;
}

std::string Digits(std::int64_t number, int width, int radix = 10)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), "0123456789abcdef"[number % radix]);
        number /= radix;
    } while (number > 0);
    if (digits.size() < static_cast<std::size_t>(width))
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

} // namespace

std::optional<PlainNumbering> PlainNumbering::Of(const std::string& path)
{
    const std::string name = SplitPath(path, true);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return std::nullopt;
    const std::string digits = name.substr(dot + 1);
    if (digits.size() < 2 || digits.size() > kMaxDigits || !AllDigits(digits, 16))
        return std::nullopt;
    PlainNumbering numbering;
    numbering.directory_ = SplitPath(path, false);
    numbering.stem_ = name.substr(0, dot);
    // Hexadecimal when the name says so, or when piece 10 is written so
    // beside it; below 10 both read the same.
    if (!AllDigits(digits) ||
        (digits.size() <= 4 &&
         Exists(numbering.directory_ + numbering.stem_ + "." + Digits(10, static_cast<int>(digits.size()), 16)))) {
        numbering.radix_ = 16;
        numbering.width_ = static_cast<int>(digits.size());
        for (std::int64_t first : { 0, 1 }) {
            numbering.first_ = first;
            if (Exists(numbering.Path(first)))
                return numbering;
        }
        numbering.first_ = 1;
        return numbering;
    }
    // The width the name is written in, or a narrower one it outgrew
    // (.1000 after .999).
    // A wider name with a leading zero is written in its own width
    // (split -a 5: film.avi.00001).
    std::vector<int> widths;
    if (digits.size() <= 4 || digits[0] == '0')
        widths.push_back(static_cast<int>(digits.size()));
    for (int w = 4; w >= 2; --w)
        if (static_cast<std::size_t>(w) < digits.size() && digits[0] != '0')
            widths.push_back(w);
    numbering.width_ = widths.empty() ? 3 : widths.front();
    for (int w : widths) {
        numbering.width_ = w;
        for (std::int64_t first : { 0, 1 }) {
            numbering.first_ = first;
            if (Exists(numbering.Path(first)))
                return numbering;
        }
    }
    // No first piece at all: the set is incomplete, and its first piece is
    // named as the given one is written.
    numbering.width_ = widths.empty() ? 3 : widths.front();
    numbering.first_ = 1;
    return numbering;
}

std::string PlainNumbering::Name(std::int64_t number) const
{
    return stem_ + "." + Digits(number, width_, radix_);
}

std::optional<std::int64_t> PlainNumbering::NumberOf(std::string_view fileName) const
{
    if (fileName.size() <= stem_.size() + 1 || fileName[stem_.size()] != '.' ||
        FileNameKey(fileName.substr(0, stem_.size())) != FileNameKey(stem_))
        return std::nullopt;
    const std::string_view digits = fileName.substr(stem_.size() + 1);
    if (digits.size() < static_cast<std::size_t>(width_) || digits.size() > kMaxDigits || !AllDigits(digits, radix_))
        return std::nullopt;
    const std::int64_t number = std::stoll(std::string(digits), nullptr, radix_);
    if (Digits(number, width_, radix_) != digits)
        return std::nullopt; // .0100 in a set of three digits is no piece of it
    return number;
}

std::vector<std::int64_t> PlainNumbering::Present() const
{
    std::vector<std::int64_t> numbers;
    std::error_code ec;
    fs::directory_iterator it(FsPath(directory_.empty() ? std::string(".") : directory_), ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const auto u8 = it->path().filename().u8string();
        if (const auto number = NumberOf(std::string(u8.begin(), u8.end())); number && *number >= first_)
            numbers.push_back(*number);
    }
    if (ec) {
        // A folder that cannot be listed: its pieces are looked for one by
        // one, up to the first one missing.
        numbers.clear();
        for (std::int64_t n = first_; Exists(Path(n)); ++n)
            numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

std::vector<std::string> PlainNumbering::OddWidths() const
{
    std::vector<std::string> odd;
    std::error_code ec;
    fs::directory_iterator it(FsPath(directory_.empty() ? std::string(".") : directory_), ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const auto u8 = it->path().filename().u8string();
        const std::string name(u8.begin(), u8.end());
        if (name.size() <= stem_.size() + 1 || name[stem_.size()] != '.' ||
            FileNameKey(std::string_view(name).substr(0, stem_.size())) != FileNameKey(stem_))
            continue;
        const std::string_view digits = std::string_view(name).substr(stem_.size() + 1);
        // Another width: shorter, or longer with a leading zero (a piece
        // past the width's end has none).
        if (digits.size() >= 2 && digits.size() <= kMaxDigits && AllDigits(digits, radix_) && !NumberOf(name) &&
            (digits.size() < static_cast<std::size_t>(width_) || digits[0] == '0'))
            odd.push_back(name);
    }
    std::sort(odd.begin(), odd.end());
    return odd;
}

} // namespace Fonctions
