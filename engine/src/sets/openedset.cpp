// SPDX-License-Identifier: MIT
#include "sets/openedset.h"

#include "platform/file.h"
#include "platform/fileerror.h"
#include "platform/pathsyntax.h"
#include "sets/partverifier.h"
#include "sets/plainverifier.h"

#include <filesystem>

namespace Fonctions {

namespace {

namespace fs = std::filesystem;

// The output's name: usable, and what stands there now.
std::uint64_t ProbeOutput(const SetNames& names, const std::string& output)
{
    // The folder and the name are tested together, so a name too long for the file system is
    // refused before anything is opened or written.
    const std::string outputName = SplitPath(output, true);
    if (!NameFits(SplitPath(output, false), outputName))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier rassemblé " + Quoted(outputName) +
                   " aurait un nom trop long pour le système de fichiers : renommez les parties de " +
                   Quoted(names.path()) + " avec un nom plus court.",
               names.path());
    RequireKeptOutputName(outputName, names.path());
    std::error_code ec;
    // The error_code overloads keep a missing path from throwing. Only an existing directory with
    // the output's name is refused here.
    if (fs::is_directory(fs::status(FsPath(output), ec)))
        Refuse(ErrorKind::InvalidArgument,
               "Le fichier " + Quoted(output) + " ne peut être écrit : un dossier porte ce nom.", output);
    // symlink_status does not follow links, so a link, a missing file or any non-regular file
    // counts as 0 older bytes, as does a size that cannot be read.
    if (!fs::is_regular_file(fs::symlink_status(FsPath(output), ec)))
        return 0;
    const std::uint64_t older = fs::file_size(FsPath(output), ec);
    return ec ? 0 : older;
}

// The rebuilt file's path: beside the parts, or in outputDirectory.
std::string OutputIn(const std::string& outputDirectory, const std::string& beside)
{
    if (outputDirectory.empty())
        return beside;
    // Example: the folder "out" gets the preferred separator before "film.avi". A folder whose end
    // EndOfFolder places at its last character gets none.
    const bool separated = EndOfFolder(outputDirectory) == outputDirectory.size() - 1;
    return outputDirectory + (separated ? "" : std::string(1, static_cast<char>(fs::path::preferred_separator))) +
        SplitPath(beside, true);
}

SetNames NamesOf(const std::string& path, bool plain, OpenedSet::Use use)
{
    // A plain set's check first refuses a name Windows would not keep; a join or a verification
    // does not.
    if (!plain)
        return FirstPartNames(path);
    // The check names a name Windows would not keep before its numbering.
    if (use == OpenedSet::Use::Check)
        RequireKeptName(path);
    return PlainSetNames(path);
}

} // namespace

OpenedSet::OpenedSet(const std::string& path, const JoinOptions& options, Use use)
    : OpenedSet(path, ChooseReading(path, options), options, use)
{
}

// plain_ is declared before names_ and label_ and is used to build them, so the members'
// declaration order must not change. Nothing is opened here.
OpenedSet::OpenedSet(const std::string& path, SetKind reading, const JoinOptions& options, Use use)
    : options_(options),
      use_(use),
      plain_(reading == SetKind::Plain),
      path_(path),
      names_(NamesOf(path, plain_, use)),
      label_(plain_ ? SplitPath(path, true) : names_.name())
{
}

void OpenedSet::Open()
{
    if (plain_)
        OpenPlain();
    else
        OpenOurs();
}

// Ours only on proof; a join leaves the lengths to our side file's CRCs.
void OpenedSet::OpenOurs()
{
    // Constructing the reader opens part 1 and checks its header. The output name is probed before
    // the other parts are opened, and the second refusal, whose argument depends on the use, runs
    // only after RequireOurs.
    reader_.emplace(names_);
    outputPath_ = OutputIn(options_.outputDirectory, reader_->outputPath());
    olderOutput_ = ProbeOutput(reader_->names(), outputPath_);
    reader_->OpenParts();
    reader_->RefuseFirstProblem(true);
    RequireOurs(*reader_, options_);
    reader_->RefuseFirstProblem(use_ == Use::Join);
}

// Lists are read before anything is written: every part they list must be
// there, and their sums vouch for the lengths.
void OpenedSet::OpenPlain()
{
    // The lists are read and their first problem refused before outputPath_ is set. A join's
    // refusal adds that nothing was written.
    plainSet_.emplace(PlainSet::Open(path_));
    plainSet_->RefuseFirstProblem(true);
    const PartChecker& lists = ReadLists();
    if (!lists.problems().empty())
        Refuse(ErrorKind::DamagedSet,
               lists.problems().front().description + (use_ == Use::Join ? " Rien n'a été écrit." : ""),
               lists.problems().front().path);
    plainSet_->RefuseFirstProblem(lists.active());
    outputPath_ = OutputIn(options_.outputDirectory, plainSet_->OutputPath());
}

void OpenedSet::Look()
{
    if (plain_) {
        plainSet_.emplace(PlainSet::Open(path_));
        return;
    }
    // Every part is opened and the lengths recorded, but nothing is refused.
    reader_.emplace(names_);
    reader_->OpenParts();
}

SetReading OpenedSet::Judge()
{
    Look();
    RefuseUnreadable(reader_->parts());
    return JudgeReading(*reader_);
}

std::vector<OpenedPart>& OpenedSet::parts() noexcept
{
    // Open or Look must come first, since neither optional is filled before them.
    return plainSet_ ? plainSet_->parts() : reader_->parts();
}

int OpenedSet::count() const noexcept
{
    return plainSet_ ? plainSet_->partCount() : reader_->count();
}

std::string OpenedSet::extension() const
{
    return reader_ ? reader_->extension() : std::string();
}

std::uint64_t OpenedSet::DataBytes() const
{
    return plainSet_ ? plainSet_->size() : reader_->DataBytes();
}

std::uint64_t OpenedSet::OlderOutput()
{
    // OpenOurs fills this early. Otherwise it is probed on first use against outputPath_, so it
    // should follow Open.
    if (!olderOutput_)
        olderOutput_ = ProbeOutput(names_, outputPath_);
    return *olderOutput_;
}

PartChecker& OpenedSet::ReadLists()
{
    // Made once, on first call. Our reading needs reader_, for its count and header, so Open or
    // Look must have run.
    if (!lists_) {
        if (plainSet_)
            lists_ = std::make_unique<PlainVerifier>(*plainSet_, options_.environment);
        else
            lists_ = std::make_unique<PartVerifier>(names_, reader_->count(), reader_->header());
    }
    return *lists_;
}

} // namespace Fonctions
