// SPDX-License-Identifier: MIT
#include "commands/pathopener.h"

#include "lists/dirlistbox.h"
#include "lists/wildcardpattern.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

std::optional<PathOpener::Target> PathOpener::resolve(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (info.isDir()) {
        if (!DirListBox::isReadableFolder(info.absoluteFilePath()))
            return std::nullopt;
        // A folder comes back with an empty file name and Mode::Unchanged, so the window keeps
        // whichever mode it is already in.
        return Target{ info.absoluteFilePath(), {}, Mode::Unchanged };
    }
    // For a file, the check is on its folder, since the window opens that folder and selects the
    // file in it.
    if (!DirListBox::isReadableFolder(info.absolutePath()))
        return std::nullopt;
    // Example: /tmp/x/film.001 gives folder /tmp/x, name film.001 and Join; /tmp/x/film.002 gives
    // the same folder and Split.
    return Target{ info.absolutePath(), info.fileName(), isFirstPart(info.fileName()) ? Mode::Join : Mode::Split };
}

QString PathOpener::droppedPath(const QMimeData& data)
{
    // Only the first local URL counts; remote URLs in the drag are skipped, and a drag with no
    // local one yields an empty string.
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

bool PathOpener::isFirstPart(const QString& name)
{
    // Built once on first use and shared by every later call.
    static const WildcardPattern firstParts(QStringLiteral("*.001"));
    return firstParts.matches(name);
}

namespace {
QString quoted(const QString& name)
{
    // Non-breaking spaces keep the name glued to its French quotation marks when the box wraps the
    // line.
    return QStringLiteral("«\u00A0%1\u00A0»").arg(name);
}
} // namespace

QString PathOpener::misfitText(Misfit misfit, const QString& path, Mode asked)
{
    // The path is shown with the platform's separators, quoted as it was given.
    const QString name = quoted(QDir::toNativeSeparators(path));
    const bool join = asked == Mode::Join;
    switch (misfit) {
    case Misfit::None: return {};
    case Misfit::Unreadable:
        return QStringLiteral("Impossible d'ouvrir %1\u00A0: ce fichier ou ce dossier est introuvable ou illisible. "
                              "La fenêtre s'ouvre sur son dossier habituel.")
            .arg(name);
    case Misfit::Folder:
        return QStringLiteral("%1 est un dossier\u00A0: choisissez-y %2.")
            .arg(name,
                 join ? QStringLiteral("la première partie (.001) du jeu à joindre")
                      : QStringLiteral("le fichier à découper"));
    case Misfit::NotFirstPart:
        return QStringLiteral("%1 n'est pas une première partie (.001)\u00A0: choisissez dans son dossier la "
                              "première partie du jeu à joindre.")
            .arg(name);
    case Misfit::NotListed:
        return QStringLiteral("%1 n'est pas dans la liste des fichiers (fichier caché ou spécial)\u00A0: il ne "
                              "peut pas être %2 depuis la fenêtre.")
            .arg(name, join ? QStringLiteral("joint") : QStringLiteral("découpé"));
    }
    // Reached only when misfit holds a value outside the enumeration.
    return {};
}

QString PathOpener::leftOutText(const QStringList& paths)
{
    // A long selection is named in part: the box stays readable.
    constexpr qsizetype kNamed = 10;
    QStringList names;
    // Only the first kNamed paths are named; paths.first needs a count no larger than the list,
    // hence the std::min.
    for (const QString& path : paths.first(std::min(paths.size(), kNamed))) {
        const QString fileName = QFileInfo(path).fileName();
        // A path with no file name part, such as one ending in a separator, is shown whole.
        names.append(quoted(fileName.isEmpty() ? QDir::toNativeSeparators(path) : fileName));
    }
    QString list = names.join(QStringLiteral(", "));
    if (paths.size() > kNamed)
        list += QStringLiteral(" et %1 autres").arg(paths.size() - kNamed);
    return QStringLiteral("Un seul fichier s'ouvre à la fois, le premier choisi\u00A0; %1\u00A0: %2.")
        .arg(paths.size() == 1 ? QStringLiteral("celui-ci est laissé de côté")
                               : QStringLiteral("ceux-ci sont laissés de côté"),
             list);
}
