// SPDX-License-Identifier: MIT
// Fonctions: the split/join engine.
//
// A part set is the numbered files that SplitFile writes beside a source
// (film.avi -> film.001, film.002, ...) and that JoinFiles reads back into
// film_Qorvan.avi. The on-disk form is documented in partset.h.
//
// The engine knows nothing of any window: what it needs of its caller (an
// event pump and a message box) comes through EngineHost. Every path is
// UTF-8. Failures are thrown as EngineError, whose what() is a French
// description naming the file concerned.
#pragma once

#include "enginehost.h"
#include "environment.h"
#include "errors.h"
#include "partproblem.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

// What a join that had no side file says of its content, beside its
// completion text.
inline constexpr const char* kContentNotVerified = "Contenu non vérifié\u00A0: aucun fichier de contrôle";

// The same line when the lists beside the set were of a digest this system
// cannot compute (EngineResult::unchecked), naming them.
inline std::string ContentNotVerified(const std::vector<std::string>& unchecked)
{
    if (unchecked.empty())
        return kContentNotVerified;
    std::string line = "Contenu non vérifié\u00A0: ";
    for (std::size_t i = 0; i < unchecked.size(); ++i)
        line += (i ? " ; " : "") + unchecked[i];
    return line + ".";
}

// What a split writes besides the parts.
struct SplitOptions {
    // <base>.sfv beside the parts: the CRC-32 of each, in the SFV layout
    // that other verifiers read, so that a damaged part can be told.
    bool writeSideFile = true;
    // A set for other programs: <name>.001, <name>.002, ... holding the
    // source's bytes alone, no header (cat joins them), and <name>.sfv.
    bool plain = false;
    // How the copy and the commit run; the defaults for a program.
    Environment environment{};
};

// Cuts the source into parts of sizeKb * 1024 bytes beside it, then shows
// "Découpage Terminé. Qorvan Technology " through the host.
void SplitFile(const std::string& sourcePath, std::int32_t sizeKb, EngineHost& host, const SplitOptions& options = {});

// Rebuilds <dir><base>_Qorvan.<ext> from the set whose first part is given,
// then shows "La jonction du Fichier terminée. Qorvan Technology!!".
// With <dir><base>.sfv beside the set, every part is checked against its
// CRC while it is copied: a damaged part stops the join before the output
// appears (ErrorKind::DamagedSet naming the part), and a side file that
// cannot be read is refused rather than ignored.
//
// A set is read as ours only on proof (its header, its parts and their
// lengths as our split writes them, our side file agreeing); one that
// reads both ways is refused naming both unless options.header.
// options.plain: the parts are joined as they are, a plain set cut by
// another program (FindPlainSet), checked against whatever side file is
// beside it; a header is never stripped then.
struct JoinOptions {
    bool plain = false;
    // The user says part 1 begins with a header of ours: a set that reads
    // both ways (a single part, another program's list) is joined as ours.
    bool header = false;
    // How the copy and the commit run; the defaults for a program.
    Environment environment{};
    // The folder the rebuilt file goes to; "" for the parts' own. Parts on
    // a medium nobody may write (a CD, a read-only mount) or in a folder
    // of another user's are joined elsewhere this way.
    std::string outputDirectory{};
};
void JoinFiles(const std::string& firstPartPath, EngineHost& host, const JoinOptions& options = {});

// A set cut by another program: film.avi.001, film.avi.002, ... with no
// header, their concatenation being film.avi.
struct PlainSetInfo {
    int partCount = 0;
    std::uint64_t size = 0;
    std::string outputPath; // film.avi, or film_Qorvan.avi when film.avi is there
    // Part 1's first 8 bytes, printable, when they look like a header of
    // ours that does not read: perhaps one of our sets, damaged. Else empty.
    std::string damagedHeader;
    // The set's first part (film.avi.000 or film.avi.001, ...), whichever
    // part was given.
    std::string firstPartPath;
    // The set reads as ours too (JoinOptions::header): what leaves the
    // reading open ("un jeu d'une seule partie sans fichier de contrôle ne
    // dit pas lui-même s'il a un en-tête."), and the file that reading
    // writes. Empty when the set is not ours.
    std::string bothReadings;
    std::string oursOutputPath;
    // A piece 0 (film.avi.000) that no list names, beside a set given from
    // another piece: the set starts from it only when the user gives it
    // (the other fields describe the set from it). Else empty.
    std::string unprovenFirst;
};
// The plain set whose part is given: the set does not read as ours alone
// (bothReadings says when it reads both ways), its parts follow without a
// gap and their lengths fit a shape other programs cut (or a list vouches
// for them). nullopt for anything else. Never automatic: the caller asks
// the user before JoinFiles with options.plain (or options.header).
std::optional<PlainSetInfo> FindPlainSet(const std::string& firstPartPath);

// What the programs say of a plain set before each offers, in its own
// words, to join or check it as it is. Plain spaces: a console typesets
// the text it prints.
struct PlainSetNotice {
    // "« film.avi.001 » n'a pas d'en-tête de Qorvan Dererezi : c'est sans
    // doute un jeu fait par un autre programme (3 parties, 6,8 Mo)."; where
    // part 1 begins with a damaged header of ours, only what was found:
    // "« film.001 » commence par un en-tête de Qorvan Dererezi abîmé
    // (« avi  0x2 ») :", the caller saying what it may be.
    std::string finding;
    // "3 parties, 6,8 Mo".
    std::string parts;
};
// quotedName: the first part as the caller quotes names; sizeText: the
// set's size as the caller writes sizes.
PlainSetNotice PlainSetNoticeFor(const std::string& quotedName, const PlainSetInfo& set, const std::string& sizeText);

// What JoinFiles would do with a set, checked without writing anything.
struct SetInfo {
    int partCount = 0;
    std::string extension;  // as read from the header, UTF-8
    std::string outputPath; // the file a join would write
    std::uint64_t outputSize = 0;
};
SetInfo CheckSet(const std::string& firstPartPath, const JoinOptions& options = {});

// What VerifySet found.
struct SetVerification {
    int partCount = 0;
    std::string sideFilePath;          // <dir><base>.sfv, whether it is there or not
    bool sideFileUsed = false;         // false: only the header, the presence and the lengths were checked
    std::vector<PartProblem> problems; // every part that is wrong, in order
    bool plainSet = false;             // a set of another program, no header
    // A plain set: what its content was checked with, one line each
    // ("MD5 de chaque partie (« film.avi.md5 »)"). A problem with part 0
    // is the whole file's, when only a whole-file sum could tell.
    std::vector<std::string> checks;
    // Lists whose digest this system cannot compute, as EngineResult says.
    std::vector<std::string> unchecked;
    // Temporaries and kept-aside files that killed runs left beside the
    // set and that are still there (a check lists them; a split, a join or
    // a check that clears removes them), and their size.
    std::vector<std::string> leftovers;
    std::uint64_t leftoverBytes = 0;
    // Those that LeftoverFiles::Clear removed, and their size.
    std::vector<std::string> cleared;
    std::uint64_t clearedBytes = 0;
};

// What a check does with the work files that killed runs left beside the
// set: lists them, or removes them as the next split or join would (only
// hidden files of the set's own names that a run of this user made and
// no journal still needs; anything else stops the check, nothing
// removed). Clear needs the folder written: where it cannot be, the check
// is refused naming why (FolderNotWritable).
enum class LeftoverFiles { List, Clear };

// Checks every part of a set: present, of the length the set needs and,
// when the side file is there, of the CRC-32 it lists. Unlike CheckSet it
// goes on past a bad part, to name them all. Throws only when the set
// cannot be checked at all (no readable header, an unusable side file) or
// when the host cancels.
SetVerification VerifySet(const std::string& firstPartPath, EngineHost& host, const JoinOptions& options = {},
                          LeftoverFiles leftovers = LeftoverFiles::List);

// The name a join gives back for a source cut by SplitFile. The set keeps
// only the last three characters of the name, so an extension of any other
// length comes back changed: rapport.docx -> rapport._Qorvan.ocx.
struct RebuiltName {
    std::string name;     // the rebuilt file's name, no directory
    bool changed = false; // the extension is not three characters after a dot
    // What the split writes, no directory: rapport..001, rapport..002,
    // rapport..sfv for rapport.docx.
    std::string firstPartName;
    std::string secondPartName;
    std::string sideFileName;
};
// nullopt when SplitFile would refuse the name anyway (shorter than four
// characters, not UTF-8, an extension field it cannot write, a final dot
// or blank that Windows drops).
std::optional<RebuiltName> RebuiltNameOf(const std::string& sourcePath);
// For a name that comes back changed, the sentence that says so (French,
// no-break spaces where French typography puts them); empty otherwise.
std::string RenameNotice(const std::string& sourcePath);
// The source's name that the side file beside the set records; empty
// when there is none or it cannot be read.
std::string RecordedSourceName(const std::string& firstPartPath);

} // namespace Fonctions
