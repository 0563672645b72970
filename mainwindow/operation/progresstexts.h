// SPDX-License-Identifier: MIT
// The French texts of the progress dialog: what is done to which file, the
// part at work, the pace and the time left.
#pragma once

#include <QString>

namespace ProgressTexts {

// "Découpage de film.avi"
QString splitting(const QString& fileName);
// "Jonction de film.001"
QString joining(const QString& fileName);
// "partie 3 sur 12"
QString part(int part, int partCount);
// "42 % – Découpage de film.avi"
QString title(int percent, const QString& operation);
// "850 Ko/s", "12,5 Mo/s", "1,2 Go/s" (1 Ko = 1024 octets).
QString throughput(double bytesPerSecond);
// "environ 2 min restantes", "environ 45 s restantes", "environ 1 h 05 min restantes".
QString timeLeft(double seconds);

} // namespace ProgressTexts
