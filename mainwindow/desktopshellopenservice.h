// SPDX-License-Identifier: MIT
// Opens documents and web pages through the desktop (QDesktopServices).
#pragma once

#include "shellopenservice.h"

class DesktopShellOpenService : public ShellOpenService {
public:
    void open(const QUrl& url) override;
};
