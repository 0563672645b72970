// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>

namespace QVcmd {

// A picture saved in a stored design: the tag "lt\0\0", the length of the
// picture file as a 32-bit little-endian number, then the file itself.
class PictureStream {
public:
    // The picture held by stream, or a null image when the tag, the length
    // or the picture file is wrong.
    static QImage read(const QByteArray& stream);
    static QByteArray write(const QByteArray& pictureFile);
};

} // namespace QVcmd
