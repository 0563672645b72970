// SPDX-License-Identifier: MIT
#include "sets/setreading.h"

#include "base/text.h"
#include "format/plainnumbering.h"
#include "sets/plainverifier.h"
#include "sidefiles/checksumlist.h"
#include "sidefiles/sfv.h"

#include <filesystem>

namespace Fonctions {

namespace {

namespace fs = std::filesystem;

std::string HeaderBytes(const PartSet::Header& header, std::size_t offset, std::size_t size)
{
    return Printable(Text::EncodeUtf8(
        Text::FromWindows1252(std::string_view(reinterpret_cast<const char*>(header.data()) + offset, size))));
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::symlink_status(FsPath(path), ec).type() != fs::file_type::not_found;
}

SetReading Plain(std::string why, std::string path)
{
    return { SetKind::Plain, std::move(why), std::move(path), {} };
}

std::string Both(const SetReader& reader, const std::string& why);

SetReading Either(const SetReader& reader, const std::string& doubt, std::string path)
{
    return { SetKind::Either, Both(reader, doubt), std::move(path), doubt };
}

// What the header says, before any list.
std::optional<SetReading> JudgeShape(const SetReader& reader)
{
    const PartSet::Header& header = reader.header();
    const std::string& first = reader.names().path();
    for (std::size_t i = 0; i < PartSet::kCountSize; ++i)
        if (header[PartSet::kCountOffset + i] < '0' || header[PartSet::kCountOffset + i] > '9')
            return Plain(Quoted(SplitPath(first, true)) +
                             " ne commence pas par un en-tête de Qorvan Dererezi : le nombre de parties « " +
                             HeaderBytes(header, PartSet::kCountOffset, PartSet::kCountSize) +
                             " » n'est pas écrit sur trois chiffres, comme le découpage l'écrit.",
                         first);
    return std::nullopt;
}

// A part past the count (an older, longer set's, or a sign that the first
// bytes only look like a header): unless our own side file vouches for the
// count, the set reads both ways.
std::optional<SetReading> PartPastCount(const SetReader& reader)
{
    const std::string next = reader.names().Part(reader.count() + 1);
    if (!Exists(next))
        return std::nullopt;
    return Either(reader,
                  Quoted(SplitPath(next, true)) + " suit les " + std::to_string(reader.count()) +
                      " parties qu'annonce l'en-tête, et aucun fichier de contrôle ne tranche.",
                  next);
}

// Our own side file, when it is there and says what the set holds.
std::optional<SetReading> OwnSideFile(const SetReader& reader, bool& decided)
{
    const std::string sidePath = reader.names().SidePath();
    std::optional<std::string> text;
    try {
        text = Sfv::ReadText(sidePath);
    } catch (const EngineError&) {
        return std::nullopt; // the join names what is wrong with it
    }
    const auto source = text ? Sfv::Source(*text) : std::nullopt;
    if (!source)
        return std::nullopt;
    decided = true;
    if (source->plain)
        return Plain("le fichier de contrôle " + Quoted(SplitPath(sidePath, true)) +
                         ", écrit par Qorvan Dererezi, dit que les parties n'ont pas d'en-tête.",
                     sidePath);
    return std::nullopt;
}

// A whole file's .crc with its size tells the two readings apart.
std::optional<SetReading> CrcSize(const SetReader& reader, bool& decided)
{
    const std::string crcPath = reader.names().SidePath("crc");
    try {
        const auto text = Sfv::ReadText(crcPath);
        if (!text)
            return std::nullopt;
        const auto described = ChecksumList::ParseCrcFile(ChecksumList::ListText(*text, crcPath), crcPath);
        if (!described.size)
            return std::nullopt;
        const std::uint64_t data = reader.DataBytes();
        if (*described.size == data) {
            decided = true;
        } else if (*described.size == data + PartSet::kHeaderSize) {
            decided = true;
            return Plain("le fichier de contrôle " + Quoted(SplitPath(crcPath, true)) + " annonce " +
                             std::to_string(*described.size) + " octets, les parties jointes telles quelles.",
                         crcPath);
        }
    } catch (const EngineError&) {
    }
    return std::nullopt;
}

// Another program's list that names the parts: its sums are those of
// whole files and hold for both readings.
std::string ForeignList(const SetReader& reader)
{
    const std::string sidePath = reader.names().SidePath();
    try {
        if (const auto text = Sfv::ReadText(sidePath); text && !Sfv::Source(*text)) {
            const auto listed = Sfv::Parse(*text, sidePath);
            for (const auto& part : reader.parts())
                if (Sfv::Find(listed, SplitPath(part.path, true)))
                    return sidePath;
        }
    } catch (const EngineError&) {
        // A list that does not read is the join's to refuse.
    }
    const OlderLists lists = OlderLists::Of(reader.names());
    if (!lists.own.empty())
        return lists.own.front();
    return lists.shared.empty() ? std::string() : lists.shared.front();
}

bool BlankInExtension(const PartSet::Header& header)
{
    for (std::size_t i = 0; i < PartSet::kExtensionSize; ++i)
        if (header[PartSet::kExtensionOffset + i] == ' ')
            return true;
    return false;
}

std::string Both(const SetReader& reader, const std::string& why)
{
    const std::string first = SplitPath(reader.names().path(), true);
    return Quoted(first) + " se lit de deux façons : comme un jeu de Qorvan Dererezi, dont les 8 premiers octets (« " +
        HeaderBytes(reader.header(), 0, PartSet::kHeaderSize) + " ») sont un en-tête à retirer, ou comme un jeu " +
        "d'un autre programme, dont les parties se joignent telles quelles ; " + why +
        " Rien n'a été écrit : dites laquelle des deux lectures est la bonne.";
}

} // namespace

SetReading JudgeReading(const SetReader& reader)
{
    if (auto shape = JudgeShape(reader))
        return *shape;
    bool decided = false;
    if (auto own = OwnSideFile(reader, decided))
        return *own;
    if (!decided)
        if (auto crc = CrcSize(reader, decided))
            return *crc;
    // Lengths are left to our side file's CRCs when it is there; another
    // program's list is no proof of our rule.
    for (const auto& p : reader.parts())
        if (!p.lengthProblem.empty() && !decided)
            return Plain(p.lengthProblem, p.path);
    if (decided)
        return {};
    if (auto past = PartPastCount(reader))
        return *past;
    const std::string& first = reader.names().path();
    if (BlankInExtension(reader.header()))
        return Either(reader,
                      "l'extension « " +
                          HeaderBytes(reader.header(), PartSet::kExtensionOffset, PartSet::kExtensionSize) +
                          " » de l'en-tête contient un blanc, et aucun fichier de contrôle ne tranche.",
                      first);
    if (const std::string list = ForeignList(reader); !list.empty())
        return Either(reader,
                      "le fichier de contrôle " + Quoted(SplitPath(list, true)) +
                          " vient d'un autre programme et vaut pour les deux lectures.",
                      list);
    if (reader.count() == 1)
        return Either(
            reader, "un jeu d'une seule partie sans fichier de contrôle ne dit pas lui-même s'il a un en-tête.", first);
    return {};
}

void RequireOurs(const SetReader& reader, const JoinOptions& options)
{
    const SetReading reading = JudgeReading(reader);
    if (reading.kind == SetKind::Ours || (reading.kind == SetKind::Either && options.header))
        return;
    throw EngineError(reading.kind == SetKind::Either ? ErrorKind::InvalidArgument : ErrorKind::TypeMismatch,
                      reading.why, reading.path);
}

namespace {

// Whether our own side file proves the set ours: --plain would join it
// with its header.
bool ProvenOurs(const std::string& first)
{
    try {
        SetReader reader(FirstPartNames(first));
        reader.OpenParts();
        bool decided = false;
        return !JudgeShape(reader) && !OwnSideFile(reader, decided) && decided;
    } catch (const EngineError&) {
        return false;
    }
}

} // namespace

SetKind ChooseReading(const std::string& path, const JoinOptions& options)
{
    if (!options.plain)
        return SetKind::Ours; // proven under the set's lock (RequireOurs)
    // Whichever part is named: the set's first part says.
    const auto numbering = PlainNumbering::Of(path);
    const std::string first = numbering && !numbering->stem().empty() ? numbering->Path(numbering->first()) : path;
    if (ProvenOurs(first))
        throw EngineError(ErrorKind::InvalidArgument,
                          Quoted(SplitPath(first, true)) + " est la première partie d'un jeu de Qorvan Dererezi (" +
                              Quoted(FirstPartNames(first).SideName()) +
                              " le dit) : lu sans en-tête, il serait joint avec ses 8 premiers octets. Donnez-le sans "
                              "--plain.",
                          first);
    return SetKind::Plain;
}

} // namespace Fonctions
