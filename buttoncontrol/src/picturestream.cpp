// SPDX-License-Identifier: MIT
#include "picturestream.h"

#include <QtEndian>

namespace QVcmd {

namespace {
constexpr char kTag[4] = { 'l', 't', '\0', '\0' };
constexpr qsizetype kHeaderSize = 8;
} // namespace

QImage PictureStream::read(const QByteArray& stream)
{
    // A stream shorter than the 8-byte header, or not starting with the four tag bytes, is
    // rejected.
    if (stream.size() < kHeaderSize || !stream.startsWith(QByteArrayView(kTag, sizeof kTag)))
        return {};
    // Bytes 4 to 7 hold the length, least significant byte first.
    const quint32 length = qFromLittleEndian<quint32>(stream.constData() + 4);
    // A length running past the end of the stream means a damaged design.
    if (length > quint32(stream.size() - kHeaderSize))
        return {};
    QImage image;
    // Only length bytes are handed over, so trailing bytes are ignored; loadFromData picks the
    // format from the content and leaves the image null when it fails.
    image.loadFromData(QByteArrayView(stream).sliced(kHeaderSize, length));
    return image;
}

QByteArray PictureStream::write(const QByteArray& pictureFile)
{
    // A 100-byte file becomes a 108-byte stream: the tag, then 64 00 00 00, then the file.
    QByteArray stream(kTag, sizeof kTag);
    char length[4];
    qToLittleEndian<quint32>(quint32(pictureFile.size()), length);
    stream.append(length, sizeof length);
    stream.append(pictureFile);
    return stream;
}

} // namespace QVcmd
