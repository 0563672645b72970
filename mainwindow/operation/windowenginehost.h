// SPDX-License-Identifier: MIT
// What the engine needs of the window while it splits or joins: Qt's event
// pump, the window's message boxes, and a progress dialog with Annuler for
// work that lasts.
#pragma once

#include "operation/transferrate.h"

#include <fonctions/fonctions.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class InputGuard;
class MessageBoxService;
class ProgressDialog;
class QWidget;

class WindowEngineHost : public Fonctions::EngineHost {
public:
    // An operation still running after this long shows the dialog.
    static constexpr qint64 kDialogDelayMs = 500;
    // The dialog follows the engine at most this often.
    static constexpr qint64 kUpdateIntervalMs = 50;

    WindowEngineHost(MessageBoxService& boxes, QWidget& window);
    ~WindowEngineHost() override;

    // One split or join starts; operation names it ("Découpage de film.avi").
    // The window takes no input until end().
    void begin(const QString& operation);
    // Closes the dialog and gives the window back.
    void end();
    // The operation about to begin is a join: its completion box says when
    // no side file verified the content.
    void expectJoin() { join_ = true; }
    bool isRunning() const { return running_; }
    // The operation stops at its next chunk.
    void requestCancel();
    // The dialog while it is up, else null.
    ProgressDialog* dialog() const;

    void PumpEvents() override;
    void ShowMessage(const std::string& text, const std::string& title) override;
    void Progress(const Fonctions::ProgressInfo& progress) override;
    bool CancelRequested() override;
    void Finished(const Fonctions::EngineResult& result) override;
    // A notice's box, before the completion box, carries no completion lines.
    void Notice(const std::string& text) override;

private:
    void showDialog();
    void updateDialog(qint64 now);

    MessageBoxService& boxes_;
    QWidget& window_;
    bool running_ = false;
    bool cancel_ = false;
    bool join_ = false;
    // Lines under the completion box's designed text.
    QStringList notes_;
    QString operation_;
    QElapsedTimer clock_;
    qint64 lastUpdateMs_ = 0;
    Fonctions::ProgressInfo latest_;
    TransferRate rate_;
    std::unique_ptr<InputGuard> guard_;
    QPointer<ProgressDialog> dialog_;
};
