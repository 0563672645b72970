// SPDX-License-Identifier: MIT
// A one-pixel solid line drawn on its parent, placed by its end points in
// twips (15 to a pixel) as the window's design stores them.
#pragma once

#include <QColor>
#include <QWidget>

class LineShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int X1 READ x1 WRITE setX1)
    Q_PROPERTY(int Y1 READ y1 WRITE setY1)
    Q_PROPERTY(int X2 READ x2 WRITE setX2)
    Q_PROPERTY(int Y2 READ y2 WRITE setY2)
    Q_PROPERTY(QColor BorderColor READ borderColor WRITE setBorderColor)
public:
    static constexpr int TwipsPerPixel = 15;

    explicit LineShape(QWidget* parent = nullptr);

    int x1() const { return x1_; }
    int y1() const { return y1_; }
    int x2() const { return x2_; }
    int y2() const { return y2_; }
    QColor borderColor() const { return color_; }
    void setX1(int twips);
    void setY1(int twips);
    void setX2(int twips);
    void setY2(int twips);
    void setBorderColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    int x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
    QColor color_ = Qt::black;
};
