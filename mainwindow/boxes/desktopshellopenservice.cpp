// SPDX-License-Identifier: MIT
#include "boxes/desktopshellopenservice.h"

#include <QDesktopServices>

void DesktopShellOpenService::open(const QUrl& url)
{
    QDesktopServices::openUrl(url);
}
