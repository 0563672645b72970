// SPDX-License-Identifier: MIT
#include "sets/partopener.h"

namespace Fonctions {

std::string PartLabel(int number, const std::string& path)
{
    return "La partie " + std::to_string(number) + " " + Quoted(path);
}

std::string MissingPart(int number, const std::string& path)
{
    return "jeu incomplet : la partie " + std::to_string(number) + " est absente (" + Quoted(path) + ").";
}

OpenedPart OpenPart(int number, const std::string& path)
{
    OpenedPart part;
    part.number = number;
    part.path = path;
    // OpenRead is called once, and its size is taken from that handle, so the length recorded is
    // that of the file that will be read.
    part.file = File::OpenRead(path);
    part.size = part.file->Size();
    return part;
}

OpenedPart TryOpenPart(int number, const std::string& path, ErrorKind missingKind)
{
    try {
        return OpenPart(number, path);
    } catch (const EngineError& e) {
        OpenedPart part;
        part.number = number;
        part.path = path;
        // A missing file gets the caller's kind and the missing-part wording. InvalidArgument is
        // read as "not a regular file" and counts as a damaged set. Any other error keeps its own
        // kind and message.
        switch (e.kind()) {
        case ErrorKind::FileNotFound:
            part.kind = missingKind;
            part.problem = MissingPart(number, path);
            break;
        case ErrorKind::InvalidArgument:
            part.kind = ErrorKind::DamagedSet;
            part.problem = PartLabel(part) + " n'est pas un fichier ordinaire.";
            break;
        default: part.kind = e.kind(); part.problem = e.what();
        }
        return part;
    }
}

void RefuseUnreadable(const std::vector<OpenedPart>& parts)
{
    // Parts are checked in vector order and the first non-empty problem is thrown. Parts with no
    // file but an empty problem pass here: OpenOthers leaves the later members of a missing run
    // that way, and the run's first member carries the problem.
    for (const auto& p : parts)
        if (!p.problem.empty())
            throw EngineError(p.kind, p.problem, p.path);
}

} // namespace Fonctions
