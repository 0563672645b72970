// SPDX-License-Identifier: MIT
// A drive as the drive list shows it, and where the list takes its drives
// from: the system's mount table, or whatever whoever builds the window
// hands in (a test's plugged and pulled media).
#pragma once

#include <QList>
#include <QString>

#include <functional>

struct Volume {
    QString root;
    QString name;
};

// The drives to show, asked every few seconds; an empty one stands for the
// system's own drives.
using VolumeSource = std::function<QList<Volume>()>;
