// SPDX-License-Identifier: MIT
// The French texts of the progress dialog: what is done to which file, the
// part at work, the pace and the time left.
#pragma once

#include <QString>
#include <QStringList>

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
// The line under a completion text that names the files, so that the user
// hears which file was split or rebuilt: "« film.avi » découpé en
// 3 parties : film.001 à film.003." and "« film_Qorvan.avi » reconstitué
// à partir de 3 parties : film.001 à film.003." Names, not paths, shown
// already quoted where need be by the caller.
QString splitDone(const QString& source, const QStringList& parts);
QString joinDone(const QString& rebuilt, const QStringList& parts);

} // namespace ProgressTexts
