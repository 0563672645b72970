// SPDX-License-Identifier: MIT
// Where other programs leave the lists of a plain set, in one table: under
// the set's own name (film.avi.sfv, .md5 ... .b2 for film.avi.001 ...),
// under the name less its extension (film.sfv, film.md5), and the folder's
// whole lists (MD5SUMS ... B2SUMS, CHECKSUMS). Names are looked for in the
// case tools write them and in the other case too (film.avi.SFV, md5sums):
// where the system ignores letter case these are one name, looked for once.
#pragma once

#include "checksums/digest.h"

#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

struct ListPlace {
    std::string path;
    // The digest the name says; nullopt where only the lines can say
    // (CHECKSUMS).
    std::optional<Digest::Algorithm> algorithm;
    // A list of another name than the set's own, as our neighbours name
    // theirs: it counts only when it names the set's parts or its file.
    bool shared = false;

    // Every place a list of the set whose rebuilt file is base may be, in
    // directory (ending with a separator, or empty): the set's own lists
    // first, each name once as this system compares names.
    static std::vector<ListPlace> Beside(const std::string& directory, const std::string& base);
};

// The digest of a list whose name does not say it, from its first line:
// the tag of a tagged line, or an untagged digest's length where only one
// common digest has it (MD5, SHA-1). nullopt when the lines do not tell
// (64 or 128 hex digits fit several digests): such a list is not used.
std::optional<Digest::Algorithm> KindOfLines(std::string_view text);

// The tag of the first line when it names a digest this program does not
// compute (SHA384, BLAKE2s...); empty otherwise.
std::string UnknownTag(std::string_view text);

} // namespace Fonctions
