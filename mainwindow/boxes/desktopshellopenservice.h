// SPDX-License-Identifier: MIT
// Opens documents and web pages through the desktop: the shell's "open"
// verb on Windows, QDesktopServices elsewhere.
#pragma once

#include "boxes/shellopenservice.h"

class DesktopShellOpenService : public ShellOpenService {
public:
    bool open(const QUrl& url) override;
};
