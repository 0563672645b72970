// SPDX-License-Identifier: MIT
#include "operation/windowenginehost.h"

#include "operation/inputguard.h"
#include "boxes/messageboxservice.h"
#include "operation/progressdialog.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QWidget>

WindowEngineHost::WindowEngineHost(MessageBoxService& boxes, QWidget& window)
    : boxes_(boxes),
      window_(window)
{
}

WindowEngineHost::~WindowEngineHost()
{
    delete dialog_;
}

void WindowEngineHost::begin(const QString& operation)
{
    running_ = true;
    cancel_ = false;
    operation_ = operation;
    latest_ = {};
    rate_.reset();
    clock_.start();
    guard_ = std::make_unique<InputGuard>(window_);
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
    join_ = false;
    contentNote_.clear();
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
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool WindowEngineHost::CancelRequested()
{
    return cancel_;
}

void WindowEngineHost::Progress(const Fonctions::ProgressInfo& progress)
{
    if (!running_)
        return;
    latest_ = progress;
    const qint64 now = clock_.elapsed();
    rate_.add(now, progress.done);
    if (!dialog_) {
        // Short work shows nothing at all.
        if (now >= kDialogDelayMs && !cancel_)
            showDialog();
        return;
    }
    if (now - lastUpdateMs_ >= kUpdateIntervalMs)
        updateDialog(now);
}

void WindowEngineHost::showDialog()
{
    dialog_ = new ProgressDialog(operation_, &window_);
    QObject::connect(dialog_, &ProgressDialog::cancelRequested, dialog_, [this] { requestCancel(); });
    updateDialog(clock_.elapsed());
    const auto* bar = window_.findChild<QMenuBar*>();
    dialog_->placeBeside(window_, bar ? bar->mapToGlobal(QPoint(0, bar->height())).y() : window_.y());
    dialog_->show();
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
    const QString note = contentNote_.isEmpty() ? QString() : QStringLiteral("\r\r") + contentNote_;
    boxes_.show(QString::fromStdString(text) + note, QString::fromStdString(title),
                MessageBoxService::Icon::Information, MessageBoxService::Buttons::Ok);
}

void WindowEngineHost::Finished(const Fonctions::EngineResult& result)
{
    if (join_ && result.checks.empty())
        contentNote_ = QString::fromUtf8(Fonctions::kContentNotVerified);
}
