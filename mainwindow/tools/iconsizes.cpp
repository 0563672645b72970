// SPDX-License-Identifier: MIT
// Writes the program icon at the sizes a freedesktop.org icon theme holds:
//   qorvan-iconsizes <icon.png> <theme folder> <name> <size>...
// gives <theme folder>/<size>x<size>/apps/<name>.png for each size. Whole
// multiples of the drawn size keep its pixels sharp; other sizes are
// resampled smoothly.
#include <QDir>
#include <QImage>
#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: qorvan-iconsizes <icon.png> <theme folder> <name> <size>...\n");
        return 2;
    }
    const QImage icon(QString::fromLocal8Bit(argv[1]));
    if (icon.isNull() || icon.width() != icon.height()) {
        std::fprintf(stderr, "qorvan-iconsizes: %s is not a square picture\n", argv[1]);
        return 1;
    }
    const QDir theme(QString::fromLocal8Bit(argv[2]));
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        const int size = QString::fromLatin1(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "qorvan-iconsizes: bad size %s\n", argv[i]);
            return 2;
        }
        const Qt::TransformationMode mode =
            size % icon.width() == 0 ? Qt::FastTransformation : Qt::SmoothTransformation;
        const QImage scaled =
            icon.convertToFormat(QImage::Format_ARGB32).scaled(size, size, Qt::IgnoreAspectRatio, mode);
        const QString folder = QStringLiteral("%1x%1/apps").arg(size);
        if (!theme.mkpath(folder) ||
            !scaled.save(theme.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".png")), "PNG")) {
            std::fprintf(stderr, "qorvan-iconsizes: cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    return 0;
}
