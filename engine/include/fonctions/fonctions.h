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

#include "environment.h"
#include "errors.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Fonctions {

// How far an operation is, as the host hears it before each event pump.
struct ProgressInfo {
    std::uint64_t done = 0;  // data bytes copied so far
    std::uint64_t total = 0; // data bytes the operation copies in all
    int part = 0;            // the part being written (split) or read (join), from 1
    int partCount = 0;
};

// What an operation put on the disk, told once it is all there.
struct EngineResult {
    std::vector<std::string> files; // written: split, parts 1..N; join, the rebuilt file
    std::vector<std::string> read;  // split: the source; join: parts 1..N
    std::uint64_t dataBytes = 0;    // the source's (or the rebuilt file's) length
    // A join: what the content was verified with, one line each ("CRC32
    // de chaque partie (« film.sfv »)"); empty when no side file was there.
    std::vector<std::string> checks;
};

// What a join that had no side file says of its content, beside its
// completion text.
inline constexpr const char* kContentNotVerified = "Contenu non vérifié\u00A0: aucun fichier de contrôle";

// What the engine asks of the program that calls it.
class EngineHost {
public:
    virtual ~EngineHost() = default;
    // Lets the user interface process its pending events once.
    virtual void PumpEvents() = 0;
    // Shows a modal box with an OK button and the information icon and
    // returns once it is dismissed. Texts are UTF-8.
    virtual void ShowMessage(const std::string& text, const std::string& title) = 0;
    // Called just before each PumpEvents(). Optional.
    virtual void Progress(const ProgressInfo& progress) { (void)progress; }
    // Asked right after each PumpEvents(): true stops the operation at its
    // next chunk. Everything it wrote is removed, every older file is left
    // as it was, and it throws EngineError with ErrorKind::Cancelled: that
    // exception is the sign that the cancel was honoured. An operation
    // returns normally only when its files are in place, which a cancel
    // asked too late (after the last pump) does not undo.
    // May read a flag set from another thread or a signal handler.
    virtual bool CancelRequested() { return false; }
    // Tells the user something besides the operation's own work: that it
    // put back a set a crash left half-replaced (before it goes on), or
    // what to know of a finished set (after Finished()). A box by default.
    virtual void Notice(const std::string& text) { ShowMessage(text, "Qorvan Dererezi"); }
    // Called once the files are on the disk, just before the completion
    // box. Optional.
    virtual void Finished(const EngineResult& result) { (void)result; }
};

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
// options.plain: a set is joined as a plain set cut by another program
// (FindPlainSet), checked against whatever side file is beside it, unless
// the part given or its numbering's first part begins with a header as our
// split writes it (a count that reads and both separator blanks): such a
// set is joined the designed way all the same.
struct JoinOptions {
    bool plain = false;
    // How the copy and the commit run; the defaults for a program.
    Environment environment{};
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
};
// The plain set whose first part is given: its name ends in ".001", part 1
// does not begin with a header as our split writes it (such a header
// always wins; first bytes that read as a count without the separator
// blanks win only when the set reads whole as ours), parts
// .002 ... follow without a gap, every part but the last has part 1's size
// and the last is not longer. nullopt for anything else. Never automatic:
// the caller asks the user before JoinFiles with options.plain.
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

// One part that a verification found wrong.
struct PartProblem {
    int part = 0; // from 1; 0 for the side file itself
    std::string path;
    std::string description; // French, names the part
};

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
    // Temporaries and kept-aside files that killed runs left beside the
    // set (a check lists them; a split or a join removes them), and their
    // size.
    std::vector<std::string> leftovers;
    std::uint64_t leftoverBytes = 0;
};

// Checks every part of a set: present, of the length the set needs and,
// when the side file is there, of the CRC-32 it lists. Unlike CheckSet it
// goes on past a bad part, to name them all. Throws only when the set
// cannot be checked at all (no readable header, an unusable side file) or
// when the host cancels.
SetVerification VerifySet(const std::string& firstPartPath, EngineHost& host, const JoinOptions& options = {});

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
