// SPDX-License-Identifier: MIT
// The side files other programs write beside a plain set:
//
//   film.avi.md5 .sha1 .sha256 .sha512   coreutils checksum lists, one file
//     per line: "hex  name" (" *name" in binary mode, a leading "\" when
//     the name is escaped), or the tagged form "SHA256 (name) = hex";
//   film.avi.crc   the whole file: "filename=film.avi", "size=…", "crc32=…".
//
// Names are kept as written less any directory: a list made with
// "md5sum /tmp/envoi/film.avi.001" names film.avi.001.
#pragma once

#include "checksums/digest.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Fonctions::ChecksumList {

using Sums = std::map<std::string, std::vector<unsigned char>>;

// A list's text as UTF-8 without a byte-order mark: lists saved by
// editors start with one, and some Windows tools write UTF-16 (with its
// mark, or plain ASCII names whose every other byte is NUL). UTF-16 that
// does not decode is refused, saying so.
// Text that is not UTF-8 is read as Windows-1252, as Windows tools write it.
std::string ListText(std::string_view raw, const std::string& sidePath);

// A name as coreutils escapes it, on a line that then starts with a
// backslash: a backslash doubled, line breaks written \n and \r. Unescape
// gives nullopt for any other escape.
std::string Escape(std::string_view name);
std::optional<std::string> Unescape(std::string_view name);

// A listed name with its accents composed (e + U+0301 as é, the form macOS
// gives names) where the letters fit Windows-1252, to be matched with the
// parts' names; else the name as it is.
std::string Composed(const std::string& name);

// Every name listed with its digest. algorithm: the file's kind by its
// name, replaced by the one its tagged lines name ("SHA3-256 (name) = …").
// Blank lines and lines starting with "#" or ";" are skipped; a digest of
// the wrong length or not hex, a line of neither form, a tag of a digest we
// do not know or of two kinds, or a name listed twice make the file
// unusable: EngineError (ErrorKind::DamagedSet) naming sidePath and the
// line.
Sums Parse(std::string_view text, Digest::Algorithm& algorithm, const std::string& sidePath);

// The names of the tagged lines ("SHA384 (name) = hex"), whatever digest
// they name: a list of a digest we do not compute still names files. Lines
// of another form are skipped.
std::vector<std::string> TaggedNames(std::string_view text, const std::string& sidePath);

// What a .crc file says of the whole file.
struct WholeFile {
    std::string name;
    std::optional<std::uint64_t> size;
    std::uint32_t crc = 0;
};

// The filename=, size= and crc32= lines (keys of any case, in any order;
// other keys skipped). A missing crc32 or name, a value that does not read,
// or a key given twice make it unusable, as above.
WholeFile ParseCrcFile(std::string_view text, const std::string& sidePath);

} // namespace Fonctions::ChecksumList
