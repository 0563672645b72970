// SPDX-License-Identifier: MIT
// The dialog shown while a long split or join runs: what is done to which
// file, the part at work, a bar in bytes, the pace and the time left, and
// "Annuler". Annuler, Escape and the close box ask for the stop; the dialog
// stays up until the operation has stopped.
#pragma once

#include <fonctions/fonctions.h>

#include <QDialog>
#include <QString>

class QLabel;
class QProgressBar;
class QPushButton;

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    // The bar's range: fine enough for a smooth bar whatever the size.
    static constexpr int kBarSteps = 10000;

    ProgressDialog(const QString& operation, QWidget* parent);

    // bytesPerSecond is 0 while the pace is not known yet.
    void setProgress(const Fonctions::ProgressInfo& progress, double bytesPerSecond);
    // The operation went through: the bar full.
    void setFinished();
    // Beside window rather than over it where the screen leaves room, so
    // that its menu bar stays in sight; over it, below the menu bar, if not.
    void placeBeside(const QWidget& window, int menuBarBottom);

    std::uint64_t bytesDone() const { return progress_.done; }
    bool isCancelling() const { return cancelling_; }

signals:
    void cancelRequested();

public slots:
    // Annuler, Escape and the close box.
    void reject() override;

private:
    void refresh(const QString& paceText);
    int percent() const;

    QString operation_;
    Fonctions::ProgressInfo progress_;
    bool cancelling_ = false;
    QLabel* operationLabel_;
    QLabel* partLabel_;
    QProgressBar* bar_;
    QLabel* paceLabel_;
    QPushButton* cancelButton_;
};
