// SPDX-License-Identifier: MIT
// The side file written beside a part set: <base>.sfv in the Simple File
// Verification layout that other verifiers read.
//
//   ; comment lines start with a semicolon
//   ; Source : film.avi, 3000 octets, CRC32 1A2B3C4D
//   film.001 0F3C2A11
//   film.002 9B00E7D4
//
// One line per part: its file name, a blank, the CRC-32 of the whole file
// (the first part with its header) as eight hex digits. Lines end in CR LF.
// A name that other verifiers would misread at the start of a line (a
// blank, a BOM or ";", "#", "*", "\" first) is written "./name", which
// they all read as the file beside the side file. A name with a line
// break is written as md5sum writes it: the line starts with "\", the name
// escaped (ChecksumList::Escape). A UTF-8 byte-order mark at the start of
// the file is skipped.
// The part set itself carries no checksum; this file is only ever beside it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Fonctions::Sfv {

// A side file larger than this is not one of ours, nor a sane one: 999
// parts fit in a few tens of kilobytes.
inline constexpr std::size_t kMaxFileSize = std::size_t{ 1 } << 20;

struct Entry {
    std::string name; // a file name, no directory
    std::uint32_t crc = 0;
};

// What the comment line tells of the file the set was cut from.
struct SourceInfo {
    std::string name;
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
    bool plain = false; // parts without header: checked with check --plain
};

// The whole text of a side file.
std::string Format(const SourceInfo& source, const std::vector<Entry>& entries);
// What Format's comment lines say of the source (plain: the parts were
// written without header); nullopt when the text holds no such line, as in
// another program's list.
std::optional<SourceInfo> Source(std::string_view text);
// The source's name as Format's comment line gives it; nullopt when the
// text holds no such line.
std::optional<std::string> SourceName(std::string_view text);

// The CRC of each name listed, from a side file's text. Comments and blank
// lines are skipped. A line too long, a name without a CRC of eight hex
// digits or a name listed twice make the file unusable: EngineError
// (ErrorKind::DamagedSet) naming sidePath and the line. Nothing of the
// text is quoted in the message.
std::map<std::string, std::uint32_t> Parse(std::string_view text, const std::string& sidePath);

// The whole text of a side file (SFV or another kind); nullopt when there
// is no file of that name. Anything else that keeps it from being read (a
// folder, a device, too large, an I/O error) is an EngineError naming it.
std::optional<std::string> ReadText(const std::string& sidePath);

// Reads and parses sidePath; nullopt when there is no file of that name.
// Anything else that keeps it from being read (a folder, a device, too
// large, an I/O error) is an EngineError naming it.
std::optional<std::map<std::string, std::uint32_t>> Load(const std::string& sidePath);

// The CRC listed for a part: under its name, or under its name behind a
// folder (a list made with paths, by either system's separator) when only
// one line gives it so. Letter case as the system compares names.
std::optional<std::uint32_t> Find(const std::map<std::string, std::uint32_t>& listed, const std::string& partName);

// What the join and the check say of a part that the side file does not
// list: the file is not the set's.
std::string NotListed(int number, const std::string& partPath, const std::string& sidePath);

// Whether a file name can stand on a line (escaped if it must): no NUL.
bool Listable(std::string_view name);

// Whether every common verifier finds the file from its line: on systems
// where "\" is an ordinary character, some (rhash) read it as a folder
// separator whatever the line says; none reads an escaped line break.
bool ReadableEverywhere(std::string_view name);

// The notice a split gives when a part's name is not ReadableEverywhere.
std::string ThisToolOnlyNotice(const std::string& sidePath, std::string_view partName);

// "1A2B3C4D".
std::string Hex(std::uint32_t crc);

} // namespace Fonctions::Sfv
