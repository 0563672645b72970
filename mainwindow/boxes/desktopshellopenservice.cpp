// SPDX-License-Identifier: MIT
#include "boxes/desktopshellopenservice.h"

#include <QDesktopServices>

namespace {

// Qt says in English on the standard error that it found no browser; the
// window says it in French, in a box.
void quietAboutBrowsers(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    (void)type;
    (void)context;
    (void)message;
}

} // namespace

bool DesktopShellOpenService::open(const QUrl& url)
{
    const QtMessageHandler previous = qInstallMessageHandler(quietAboutBrowsers);
    const bool opened = QDesktopServices::openUrl(url);
    qInstallMessageHandler(previous);
    return opened;
}
