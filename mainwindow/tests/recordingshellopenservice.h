// SPDX-License-Identifier: MIT
// Records the documents and addresses the window asks the desktop to open.
#pragma once

#include "boxes/shellopenservice.h"

#include <QList>
#include <QUrl>

class RecordingShellOpenService : public ShellOpenService {
public:
    void open(const QUrl& url) override { opened.append(url); }
    QList<QUrl> opened;
};
