// SPDX-License-Identifier: MIT
// The window's side of one button: its name and the window's font.
#pragma once

#include <qvcmd/controlsite.h>

#include <QPointer>
#include <QString>
#include <QWidget>

class ButtonSite : public QVcmd::ControlSite {
public:
    ButtonSite(QString name, QWidget* host)
        : name_(std::move(name)),
          host_(host)
    {
    }

    QString displayName() const override { return name_; }
    QFont ambientFont() const override { return host_ ? host_->font() : QFont(); }

private:
    QString name_;
    QPointer<QWidget> host_;
};
