// SPDX-License-Identifier: MIT
#include "pictureclip.h"

#include <algorithm>

namespace QVcmd {

void PictureClip::setPicture(const QPixmap& picture)
{
    picture_ = picture;
}

const QPixmap& PictureClip::picture() const
{
    return picture_;
}

// Clamped to at least 1 so cellSize and cell never divide by zero; setCols does the same.
void PictureClip::setRows(int rows)
{
    rows_ = std::max(rows, 1);
}

void PictureClip::setCols(int cols)
{
    cols_ = std::max(cols, 1);
}

// Integer division drops leftover pixels: a 92-pixel-wide picture in 5 columns gives 18-pixel
// cells, the last 2 pixels never shown.
QSize PictureClip::cellSize() const
{
    return { picture_.width() / cols_, picture_.height() / rows_ };
}

QPixmap PictureClip::cell(qint16 index) const
{
    if (picture_.isNull() || index < 0 || index >= rows_ * cols_)
        return {};
    const QSize size = cellSize();
    // Column is index % cols, row index / cols: with 5 columns of 18 pixels, index 3 starts at x =
    // 54, y = 0.
    return picture_.copy(QRect(QPoint(index % cols_ * size.width(), index / cols_ * size.height()), size));
}

} // namespace QVcmd
