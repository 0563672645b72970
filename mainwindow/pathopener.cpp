/*
 * Turns a path from outside, given at start or dropped on the window, into the window's mode,
 * folder and selected file. open() checks the path, triggers the mode action for a file, then sets
 * the folder list, the drive box and the file selection, in that order. The event filter on the
 * window accepts a drag only while no operation runs and the drag carries a local path. On a drop
 * it hands that path to open(), and a refused open ignores the drop.
 */
#include "pathopener.h"

#include "form1.h"
#include "ui_form1.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>

PathOpener::PathOpener(Form1& window, Ui::Form1& ui)
    : QObject(&window)
    , window_(window)
    , ui_(ui)
{
    window_.setAcceptDrops(true);
    window_.installEventFilter(this);
    // The size box takes numbers: a file dropped on it opens the file like
    // anywhere else in the window instead of pasting its address.
    if (QLineEdit* edit = ui_.Combo1->lineEdit())
        edit->setAcceptDrops(false);
}

bool PathOpener::open(const QString& path)
{
    // A running operation refuses every path here, as the drag handlers refuse the drag itself.
    if (path.isEmpty() || window_.isBusy())
        return false;
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const bool isFolder = info.isDir();
    // For a folder the path itself becomes the folder, for a file its parent; either must be
    // readable before anything changes.
    const QString folder = isFolder ? info.absoluteFilePath() : info.absolutePath();
    if (!DirListBox::isReadableFolder(folder))
        return false;

    if (!isFolder) {
        // The mode first, so that the file list reads the new folder once
        // with the right pattern.
        if (info.fileName().endsWith(QLatin1String(".001")))
            ui_.ras->trigger();
        else
            ui_.decoup->trigger();
    }
    if (!ui_.Dir1->setPath(folder))
        return false;
    ui_.Drive1->showDriveOf(ui_.Dir1->path());
    if (!isFolder)
        ui_.File1->select(info.fileName());
    return true;
}

QString PathOpener::droppedPath(const QMimeData& data)
{
    // The first local URL wins; remote URLs are passed over, and none at all gives an empty path.
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            return url.toLocalFile();
    }
    return {};
}

bool PathOpener::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDropEvent*>(event);
        if (window_.isBusy() || droppedPath(*drag->mimeData()).isEmpty())
            drag->ignore();
        else
            drag->acceptProposedAction();
        // Handled here in both cases, so the window's own drag handling never sees these events.
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString path = droppedPath(*drop->mimeData());
        if (path.isEmpty() || !open(path)) {
            drop->ignore();
            return true;
        }
        drop->acceptProposedAction();
        // Brings the window forward after a drop from another application's window.
        window_.activateWindow();
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
