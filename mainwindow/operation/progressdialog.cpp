// SPDX-License-Identifier: MIT
#include "operation/progressdialog.h"

#include "operation/progresstexts.h"
#include "operation/quietprogressbar.h"
#include "boxes/windowplacement.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {
// Wide enough for the longest pace line; a long file name is shortened in
// the middle rather than widening the dialog.
constexpr int kContentWidth = 340;
} // namespace

// With CustomizeWindowHint the frame has only a title, a system menu and a close box: no minimise
// or maximise buttons.
ProgressDialog::ProgressDialog(const QString& operation, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                  Qt::WindowCloseButtonHint),
      operation_(operation),
      operationLabel_(new QLabel(this)),
      partLabel_(new QLabel(this)),
      bar_(new QuietProgressBar(this)),
      paceLabel_(new QLabel(this)),
      cancelButton_(new QPushButton(QStringLiteral("Annuler"), this))
{
    setObjectName(QStringLiteral("progressDialog"));
    operationLabel_->setObjectName(QStringLiteral("operation"));
    partLabel_->setObjectName(QStringLiteral("part"));
    bar_->setObjectName(QStringLiteral("bar"));
    paceLabel_->setObjectName(QStringLiteral("pace"));
    cancelButton_->setObjectName(QStringLiteral("cancel"));

    // A long operation text is cut in the middle to the content width; the tooltip keeps the whole
    // text.
    operationLabel_->setText(
        QFontMetrics(operationLabel_->font()).elidedText(operation, Qt::ElideMiddle, kContentWidth));
    operationLabel_->setToolTip(operation);
    bar_->setRange(0, kBarSteps);
    bar_->setValue(0);
    bar_->setFixedWidth(kContentWidth);
    // A single space stands for "no pace", as it does in refresh().
    paceLabel_->setText(QStringLiteral(" "));

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cancelButton_, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &ProgressDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(operationLabel_);
    layout->addWidget(partLabel_);
    layout->addWidget(bar_);
    layout->addWidget(paceLabel_);
    layout->addWidget(buttons);
    // SetFixedSize sets the dialog to its layout's size and keeps the user from resizing it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    setWindowTitle(ProgressTexts::title(0, operation_));
}

// adjustSize() comes first, so that size() is final before it is measured.
void ProgressDialog::placeBeside(const QWidget& window, int menuBarBottom)
{
    adjustSize();
    const QRect screen = WindowPlacement::availableGeometry(&window);
    const QRect outer = window.frameGeometry();
    const QSize framed = size().grownBy(WindowPlacement::frameOf(window));
    constexpr int kGap = 4;
    const int centredX = outer.center().x() - framed.width() / 2;
    const int centredY = outer.center().y() - framed.height() / 2;
    // Below the window, above it, right of it, left of it.
    const std::array<QPoint, 4> around{ QPoint(centredX, outer.bottom() + 1 + kGap),
                                        QPoint(centredX, outer.top() - kGap - framed.height()),
                                        QPoint(outer.right() + 1 + kGap, centredY),
                                        QPoint(outer.left() - kGap - framed.width(), centredY) };
    QPoint place(centredX, std::max(centredY, menuBarBottom + 1));
    // The first spot whose whole frame fits on the available screen wins. If none fits, the dialog
    // is centred on the window, but no higher than the line below menuBarBottom. For example, a
    // window frame ending at y 499 puts the dialog at y 504 when 504 plus its framed height still
    // fits on the screen.
    for (const QPoint& corner : around) {
        if (screen.contains(QRect(corner, framed))) {
            place = corner;
            break;
        }
    }
    move(WindowPlacement::keptOnScreen(place, framed, screen));
}

// Truncated: 999 of 1000 gives 99, so 100 shows only when done equals total; a total of 0 gives 0.
int ProgressDialog::percent() const
{
    if (progress_.total == 0)
        return 0;
    return int(progress_.done * 100 / progress_.total);
}

// The pace is shown only when the rate is positive, and the time left only while something
// remains: 50 000 000 bytes left at 10 000 000 bytes a second gives 5 seconds to timeLeft(). A
// full refresh happens on the first call, while heard_ is not yet valid, and after that at most
// once every kHeardIntervalMs.
void ProgressDialog::setProgress(const Fonctions::ProgressInfo& progress, double bytesPerSecond)
{
    progress_ = progress;
    QString pace;
    if (bytesPerSecond > 0.0) {
        pace = ProgressTexts::throughput(bytesPerSecond);
        if (progress.done < progress.total)
            pace += QStringLiteral(" – ") +
                ProgressTexts::timeLeft(double(progress.total - progress.done) / bytesPerSecond);
    }
    refresh(pace, !heard_.isValid() || heard_.elapsed() >= kHeardIntervalMs);
}

// Forces the end state (all done, last part) and refreshes fully whatever the interval, keeping
// the last pace text.
void ProgressDialog::setFinished()
{
    progress_.done = progress_.total;
    progress_.part = progress_.partCount;
    refresh(paceLabel_->text(), true);
}

void ProgressDialog::refresh(const QString& paceText, bool heard)
{
    // The bar is scaled to kBarSteps. Its shown value and its percent format follow every call,
    // while its value, the part line, the pace and the title change only on a full refresh, which
    // also restarts the interval timer.
    const int value = progress_.total == 0 ? 0 : int(progress_.done * kBarSteps / progress_.total);
    // The engine counts forward only; the bar never steps back.
    bar_->setShown(std::max(bar_->shown(), value));
    bar_->setFormat(QStringLiteral("%1\u00A0%").arg(percent()));
    if (!heard)
        return;
    heard_.start();
    bar_->setValue(std::max(bar_->value(), value));
    // A part number below 1 reads as the first part; with no part count the part line is empty.
    partLabel_->setText(progress_.partCount > 0 ? ProgressTexts::part(std::max(progress_.part, 1), progress_.partCount)
                                                : QString());
    paceLabel_->setText(paceText.isEmpty() ? QStringLiteral(" ") : paceText);
    setWindowTitle(ProgressTexts::title(percent(), operation_));
}

bool ProgressDialog::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    // The dialog comes up while the reader still speaks of the window:
    // once it is active, Annuler, where the keys go, is told last.
    if (event->type() == QEvent::WindowActivate && QAccessible::isActive()) {
        // Queued, so the announcement comes after activation's own focus events. The QPointer
        // covers the button being destroyed in between, and nothing is said when the focus has
        // moved elsewhere.
        QMetaObject::invokeMethod(
            this,
            [button = QPointer<QPushButton>(cancelButton_)] {
                if (!button || !button->hasFocus())
                    return;
                QAccessibleEvent focus(button.data(), QAccessible::Focus);
                QAccessible::updateAccessibility(&focus);
            },
            Qt::QueuedConnection);
    }
    return handled;
}

// QDialog sends Escape and the close box here too, as well as Annuler, so each of them only asks
// for the cancel. Any call after the first does nothing, and the dialog is not closed here.
void ProgressDialog::reject()
{
    // The operation stops at its next chunk and then closes the dialog;
    // until then the dialog stays, the button spent.
    if (cancelling_)
        return;
    cancelling_ = true;
    cancelButton_->setEnabled(false);
    emit cancelRequested();
}
