// SPDX-License-Identifier: MIT
// The naming rule of a part set, in one place for the split, the join,
// the check and their messages; with it, how a path splits into folder and
// name (SplitPath) and the parts' suffixes (PartSuffix), declared in
// fonctions.h for the engine's callers.
//
// The base name is a file name less its last four characters and the
// extension field its last three, counted in characters, whatever they are
// (no dot is looked for). Part k is named directory + base + PartSuffix(k);
// the join writes directory + base + "_Qorvan." + extension.
#pragma once

#include <fonctions/errors.h>

#include <optional>
#include <string>
#include <string_view>

namespace Fonctions {

class SetNames {
public:
    // The names around path: a source for the split, a first part for the
    // join. Characters are counted with their combining accents. A name
    // that is not UTF-8 is taken only when it ends in "." and three ASCII
    // characters, else refused; one of fewer than four characters gives
    // tooShort().
    explicit SetNames(const std::string& path);

    const std::string& path() const noexcept { return path_; }
    const std::string& directory() const noexcept { return directory_; }
    const std::string& name() const noexcept { return name_; }
    const std::string& base() const noexcept { return base_; }
    bool tooShort() const noexcept { return tooShort_; }
    // The last three characters, UTF-8 (the split writes them in the header).
    const std::string& extensionField() const noexcept { return field_; }

    std::string PartName(int k) const;
    std::string Part(int k) const { return directory_ + PartName(k); }
    std::string OutputName(const std::string& extension) const;
    // What a plain set's join writes when the base itself is taken: the
    // base with "_Qorvan" before its extension (film.avi: film_Qorvan.avi;
    // README: README_Qorvan).
    std::string PlainOutputName() const;
    std::string Output(const std::string& extension) const { return directory_ + OutputName(extension); }
    // The set's side file's extension: <base>.sfv.
    static constexpr const char* kSideExtension = "sfv";
    // <base>.<extension>: the set's side file, or another program's list
    // of it (<base>.md5 ...); with <dir>, its path.
    std::string SideName(const std::string& extension = kSideExtension) const { return base_ + "." + extension; }
    std::string SidePath(const std::string& extension = kSideExtension) const
    {
        return directory_ + SideName(extension);
    }
    // The last three characters through the header and back: the bytes
    // the header's extension field holds (Windows-1252) and the extension
    // a join reads from them (UTF-8, trailing blanks gone). nullopt when
    // the name is too short or they do not write in Windows-1252.
    struct HeaderExtension {
        std::string field;
        std::string extension;
    };
    std::optional<HeaderExtension> ThroughHeader() const;
    // Whether a file name of the same folder is one of the set's: a part
    // (".001" to ".9999"), the side file, another program's list of a
    // plain set (<base>.md5 ...) or a rebuilt file.
    bool IsMember(const std::string& fileName) const;
    // Whether rest, after a base, names another program's list of a plain
    // set (".md5" ... ".sha512sum", ".crc"): a split over it replaces it.
    static bool IsListSuffix(std::string_view rest);
    // What a running operation claims: the directory and base name stand
    // for every part, whatever their number.
    std::string Claim() const { return directory_ + base_ + ".*"; }

private:
    void CutForeignName(const std::string& path);

    std::string path_;
    std::string directory_;
    std::string name_;
    std::string base_;
    std::string field_;
    bool tooShort_ = false;
};

// The names around a first part given to the join or the check; refused
// (naming it) when too short to be one, or when the system would not keep
// its name as written.
SetNames FirstPartNames(const std::string& firstPartPath);

// Refuses a source or a first part whose name the system would not keep as
// written (Windows drops a final dot or blank): another file than the one
// named would be read, and the set's names would not be its own.
void RequireKeptName(const std::string& path);
// Refuses a set whose rebuilt file, outputName, the system could not
// write under that name; path names the set in the message.
void RequireKeptOutputName(const std::string& outputName, const std::string& path);

// Whether a header's extension (UTF-8, trailing blanks gone) can end a file
// name in the parts' folder: no control character, nothing that leads
// elsewhere.
bool SafeExtension(const std::string& extension);

} // namespace Fonctions
