// SPDX-License-Identifier: MIT
#pragma once

#include <QPixmap>

namespace QVcmd {

// Holds one picture cut into a grid of equal cells and hands out a cell by
// its index, counted row by row from the top-left.
class PictureClip {
public:
    void setPicture(const QPixmap& picture);
    const QPixmap& picture() const;
    void setRows(int rows);
    void setCols(int cols);

    // Cell index as a picture of one cell; null when index is out of range
    // or no picture is held.
    QPixmap cell(qint16 index) const;
    QSize cellSize() const;

private:
    QPixmap picture_;
    int rows_ = 1;
    int cols_ = 1;
};

} // namespace QVcmd
