// SPDX-License-Identifier: MIT
// The drives the system offers to the drive list: drive letters on Windows,
// the root and the user's mounted media elsewhere. One source file per
// system, chosen by the build.
#pragma once

#include "lists/volume.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace SystemDrives {

QList<Volume> volumes();
// Changes whenever a drive comes or goes, and is cheap enough to read every
// few seconds: reading it stats nothing, so a hung network drive cannot
// stall the window.
QByteArray signature();
// How the list shows a drive's root: "C:" on Windows, the mount point
// elsewhere.
QString displayName(const QString& root);
// The root the folder chain of a clean, absolute path starts from, ending
// in "/": "/" on Unix; "C:/" or "//server/share/" on Windows.
QString rootOf(const QString& path);

} // namespace SystemDrives
