// SPDX-License-Identifier: MIT
#include "boxes/qtmessageboxservice.h"

#include "boxes/fittingmessagebox.h"

#include <QFileDialog>

// Shares the box's own line-ending rules, so text prepared here ends its lines exactly where the
// box will.
QString QtMessageBoxService::toDisplayText(const QString& text)
{
    return FittingMessageBox::toDisplayText(text);
}

MessageBoxService::Result QtMessageBoxService::show(const QString& text, const QString& title, Icon icon,
                                                    Buttons buttons)
{
    // A fresh box per call, destroyed on return; with no parent_ it measures and centres itself on
    // the primary screen.
    FittingMessageBox box(parent_);
    box.setWindowTitle(title);
    box.setBoxText(text);
    switch (icon) {
    case Icon::None: box.setIcon(QMessageBox::NoIcon); break;
    case Icon::Information: box.setIcon(QMessageBox::Information); break;
    case Icon::Warning: box.setIcon(QMessageBox::Warning); break;
    case Icon::Critical: box.setIcon(QMessageBox::Critical); break;
    case Icon::Question: box.setIcon(QMessageBox::Question); break;
    }
    if (buttons != Buttons::Ok) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(buttons == Buttons::YesNo ? QMessageBox::Yes : QMessageBox::No);
        // Escape and the title bar's close button answer No, so a question closed without a choice
        // never counts as Yes.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    const int pressed = box.exec();
    // An Ok box reports Ok however it was closed, whatever exec() returned.
    if (buttons == Buttons::Ok)
        return Result::Ok;
    return pressed == QMessageBox::Yes ? Result::Yes : Result::No;
}

QString QtMessageBoxService::chooseFolder(const QString& title, const QString& startFolder)
{
    // Only folders are listed; an empty string on cancel is what the interface promises its
    // callers.
    return QFileDialog::getExistingDirectory(parent_, title, startFolder, QFileDialog::ShowDirsOnly);
}
