// SPDX-License-Identifier: MIT
// Shows the window's message boxes as Qt message boxes, its folder question
// as Qt's folder chooser.
#pragma once

#include "boxes/messageboxservice.h"

class QWidget;

class QtMessageBoxService : public MessageBoxService {
public:
    explicit QtMessageBoxService(QWidget* parent = nullptr)
        : parent_(parent)
    {
    }
    void setParent(QWidget* parent) { parent_ = parent; }

    Result show(const QString& text, const QString& title, Icon icon, Buttons buttons) override;
    QString chooseFolder(const QString& title, const QString& startFolder) override;

    // CR LF and a lone CR each end a line of the box.
    static QString toDisplayText(const QString& text);

private:
    QWidget* parent_;
};
