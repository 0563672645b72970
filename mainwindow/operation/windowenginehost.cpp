// SPDX-License-Identifier: MIT
#include "operation/windowenginehost.h"

#include "operation/inputguard.h"
#include "boxes/messageboxservice.h"
#include "operation/progressdialog.h"
#include "operation/progresstexts.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QWidget>

#include <utility>

WindowEngineHost::WindowEngineHost(MessageBoxService& boxes, QWidget& window)
    : boxes_(boxes),
      window_(window)
{
}

WindowEngineHost::~WindowEngineHost()
{
    // dialog_ is a QPointer and reads null once the dialog is gone, so deleting it here is
    // harmless then.
    delete dialog_;
}

void WindowEngineHost::begin(const QString& operation)
{
    // Every per-operation value is reset here, before the engine's first report; the clock
    // starting here makes the dialog's delay and the pace count from begin().
    running_ = true;
    cancel_ = false;
    operation_ = operation;
    latest_ = {};
    rate_.reset();
    clock_.start();
    guard_ = std::make_unique<InputGuard>(window_);
    // The guard is the connections' context, so they go when end() resets it.
    QObject::connect(guard_.get(), &InputGuard::escapePressed, guard_.get(), [this] { requestCancel(); });
    QObject::connect(guard_.get(), &InputGuard::inputRefused, guard_.get(), [this] {
        // As with any modal dialog: a click on the window brings it forward.
        if (dialog_) {
            dialog_->raise();
            dialog_->activateWindow();
        }
    });
}

void WindowEngineHost::end()
{
    // join_ and the notes go with each operation: expectJoin() is needed again before the next
    // join.
    join_ = false;
    notes_.clear();
    delete dialog_;
    guard_.reset();
    running_ = false;
}

void WindowEngineHost::requestCancel()
{
    if (running_)
        cancel_ = true;
}

ProgressDialog* WindowEngineHost::dialog() const
{
    return dialog_;
}

void WindowEngineHost::PumpEvents()
{
    // Runs clicks on Annuler, Escape and repaints in between the engine's reports, which is how
    // requestCancel() can set the flag the engine polls.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool WindowEngineHost::CancelRequested()
{
    return cancel_;
}

void WindowEngineHost::Progress(const Fonctions::ProgressInfo& progress)
{
    // Reports outside begin() and end() are dropped.
    if (!running_)
        return;
    latest_ = progress;
    const qint64 now = clock_.elapsed();
    // Every report feeds the pace, whether or not the dialog is up.
    rate_.add(now, progress.done);
    if (!dialog_) {
        // Short work shows nothing at all.
        if (now >= kDialogDelayMs && !cancel_)
            showDialog();
        return;
    }
    // Throttled: with reports 20, 40 and 60 ms after the last update, only the one at 60 reaches
    // the dialog.
    if (now - lastUpdateMs_ >= kUpdateIntervalMs)
        updateDialog(now);
}

void WindowEngineHost::showDialog()
{
    dialog_ = new ProgressDialog(operation_, &window_);
    QObject::connect(dialog_, &ProgressDialog::cancelRequested, dialog_, [this] { requestCancel(); });
    // Its first figures come before it is placed and shown; placement takes the menu bar's bottom
    // in screen coordinates, or the window's top without a menu bar.
    updateDialog(clock_.elapsed());
    const auto* bar = window_.findChild<QMenuBar*>();
    dialog_->placeBeside(window_, bar ? bar->mapToGlobal(QPoint(0, bar->height())).y() : window_.y());
    dialog_->show();
    // Where the keys go, Annuler: the dialog is the active window, as a
    // window manager makes a new dialog (and as one without it does not).
    dialog_->activateWindow();
}

void WindowEngineHost::updateDialog(qint64 now)
{
    lastUpdateMs_ = now;
    dialog_->setProgress(latest_, rate_.bytesPerSecond());
}

void WindowEngineHost::ShowMessage(const std::string& text, const std::string& title)
{
    // The engine's own box comes when the work is done: the dialog, full,
    // leaves first.
    if (dialog_) {
        dialog_->setFinished();
        dialog_->hide();
    }
    QString shown = QString::fromStdString(text);
    for (const QString& note : std::as_const(notes_))
        shown += QStringLiteral("\r\r") + note;
    boxes_.show(shown, QString::fromStdString(title), MessageBoxService::Icon::Information,
                MessageBoxService::Buttons::Ok);
}

void WindowEngineHost::Notice(const std::string& text)
{
    // The notes are taken out for this box and put back after it, so they reach only the later
    // completion box.
    const QStringList notes = std::exchange(notes_, {});
    ShowMessage(text, "Qorvan Dererezi");
    notes_ = notes;
}

void WindowEngineHost::Finished(const Fonctions::EngineResult& result)
{
    const auto names = [](const std::vector<std::string>& paths) {
        QStringList list;
        for (const std::string& path : paths)
            list.append(QString::fromUtf8(Fonctions::Printable(Fonctions::SplitPath(path, true))));
        return list;
    };
    // The completion box names what was done, after its designed text.
    const QStringList written = names(result.files);
    const QStringList read = names(result.read);
    // In a join the first written file is the rebuilt one and the read files are its parts; in a
    // split the first read file is the source and the written files are its parts.
    if (join_ && !written.isEmpty())
        notes_.append(ProgressTexts::joinDone(written.first(), read));
    else if (!join_ && !read.isEmpty())
        notes_.append(ProgressTexts::splitDone(read.first(), written));
    // A join gets the content note when it ran no checks at all or left some files unchecked.
    if (join_ && (result.checks.empty() || !result.unchecked.empty()))
        notes_.append(QString::fromStdString(Fonctions::ContentNotVerified(result.unchecked)));
}
