// SPDX-License-Identifier: MIT
#include "desktopshellopenservice.h"

#include <QDesktopServices>

void DesktopShellOpenService::open(const QUrl& url)
{
    // Whether the desktop managed to open the URL is not reported to the caller.
    QDesktopServices::openUrl(url);
}
