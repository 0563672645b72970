// SPDX-License-Identifier: MIT
// The dialog shown while a long split or join runs: what is done to which
// file, the part at work, a bar in bytes, the pace and the time left, and
// "Annuler". Annuler, Escape and the close box ask for the stop; the dialog
// stays up until the operation has stopped. The bar moves with every
// update; what screen readers hear (the texts, the title, the bar's value)
// changes at most once a second, and the focus on Annuler is told when
// the dialog comes up.
#pragma once

#include <fonctions/fonctions.h>

#include <QDialog>
#include <QElapsedTimer>
#include <QString>

class QLabel;
class QPushButton;
class QuietProgressBar;

class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    // The bar's range: fine enough for a smooth bar whatever the size.
    static constexpr int kBarSteps = 10000;
    // What readers hear changes at most this often.
    static constexpr qint64 kHeardIntervalMs = 1000;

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

protected:
    bool event(QEvent* event) override;

private:
    // heard: the texts too, not only the bar's drawing.
    void refresh(const QString& paceText, bool heard);
    int percent() const;

    QString operation_;
    Fonctions::ProgressInfo progress_;
    bool cancelling_ = false;
    // Since the texts last changed; not started before the first time.
    QElapsedTimer heard_;
    QLabel* operationLabel_;
    QLabel* partLabel_;
    QuietProgressBar* bar_;
    QLabel* paceLabel_;
    QPushButton* cancelButton_;
};
