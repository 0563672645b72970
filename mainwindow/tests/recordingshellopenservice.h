// SPDX-License-Identifier: MIT
// Records the documents and addresses the window asks the desktop to open.
#pragma once

#include "boxes/shellopenservice.h"

#include <QList>
#include <QUrl>

class RecordingShellOpenService : public ShellOpenService {
public:
    bool open(const QUrl& url) override
    {
        opened.append(url);
        return opens;
    }
    QList<QUrl> opened;
    // False: as where no program can open a page.
    bool opens = true;
};
