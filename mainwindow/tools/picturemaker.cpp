// SPDX-License-Identifier: MIT
// Draws the window's pictures: the program icon, the eight menu bitmaps and
// the link cursor. Its output is committed under resources/, so the build
// never runs it; run it again only to change a picture:
//   qorvan-picturemaker <resources folder>
#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QTextStream>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// One isometric cube whose top corner is at (x, y); s is the edge length.
void drawCube(QPainter& p, int x, int y, int s, QColor base)
{
    // h is half the edge, which gives a 2:1 slope. The cube spans x-s to x+s across and y to y+2s
    // down, so s = 7 at (16, 1) covers x 9..23 and y 1..15.
    const int h = s / 2;
    const QPolygon top({ { x, y }, { x + s, y + h }, { x, y + s }, { x - s, y + h } });
    const QPolygon left({ { x - s, y + h }, { x, y + s }, { x, y + 2 * s }, { x - s, y + s + h } });
    const QPolygon right({ { x + s, y + h }, { x, y + s }, { x, y + 2 * s }, { x + s, y + s + h } });
    // One dark pen outlines every face. The top is filled lighter, the left in the base colour and
    // the right darker, so the cube reads as lit from above and the left.
    p.setPen(base.darker(250));
    p.setBrush(base.lighter(140));
    p.drawPolygon(top);
    p.setBrush(base);
    p.drawPolygon(left);
    p.setBrush(base.darker(150));
    p.drawPolygon(right);
}

// A 16 x 16 bitmap drawn over its transparent colour, without smoothing so
// that no pixel blends with that colour.
bool saveBitmap(const QString& path, QColor mask, const std::function<void(QPainter&)>& draw)
{
    // RGB32 has no alpha, so the mask colour stands for transparency. Converting to RGB888 keeps
    // the exact 24-bit colours in the BMP.
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(mask);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, false);
    draw(p);
    p.end();
    return img.convertToFormat(QImage::Format_RGB888).save(path, "BMP");
}

// Two arrows chasing each other round a circle.
void circleArrows(QPainter& p, QColor c)
{
    p.setPen(QPen(c.darker(130), 2));
    p.setBrush(Qt::NoBrush);
    // Qt takes arc angles in sixteenths of a degree. Two 140-degree arcs starting at 30 and at 210
    // leave two 40-degree gaps, where the arrowheads sit.
    p.drawArc(QRect(2, 2, 11, 11), 30 * 16, 140 * 16);
    p.drawArc(QRect(2, 2, 11, 11), 210 * 16, 140 * 16);
    p.setPen(c.darker(160));
    p.setBrush(c);
    // The left head points down and the right head points up, so both arrows turn the same way
    // around the circle.
    p.drawPolygon(QPolygon({ { 0, 5 }, { 6, 5 }, { 3, 9 } }));
    p.drawPolygon(QPolygon({ { 15, 10 }, { 9, 10 }, { 12, 6 } }));
}

QImage handCursor()
{
    // X outline, dots elsewhere; the inside is filled white below.
    static const char* const art[] = {
        ".....XX..........", "....X..X.........", "....X..X.........", "....X..X.........", "....X..X.........",
        "....X..XXX.......", "....X..X..XXX....", "....X..X..X..XX..", ".XX.X..X..X..X.X.", "X..XX..........X.",
        "X...X..........X.", ".X.............X.", "..X............X.", "..X...........X..", "...X..........X..",
        "...X.........X...", "....X........X...", "....X........X...", "....XXXXXXXXXX...",
    };
    // The art has 19 rows of 17 columns. isInk treats everything beyond them as blank, so the
    // shape fills only the top-left corner of the 32 x 32 image.
    const int rows = int(std::size(art));
    QImage img(32, 32, QImage::Format_ARGB32);
    // The image starts white: pixels the fill below cannot reach stay white and form the hand's
    // inside.
    img.fill(Qt::white);
    std::vector<int> outside(32 * 32, 0);
    auto isInk = [&](int x, int y) { return y < rows && x < 17 && art[y][x] == 'X'; };
    // Everything reachable from the border without crossing ink is outside.
    std::vector<QPoint> stack{ { 31, 31 } };
    while (!stack.empty()) {
        const QPoint pt = stack.back();
        stack.pop_back();
        if (pt.x() < 0 || pt.y() < 0 || pt.x() > 31 || pt.y() > 31)
            continue;
        // A point can be pushed more than once, since it is marked only when popped; the seen
        // check keeps it from being expanded twice.
        int& seen = outside[pt.y() * 32 + pt.x()];
        // Ink stops the fill, so only areas shut in by the X outline stay unmarked.
        if (seen || isInk(pt.x(), pt.y()))
            continue;
        seen = 1;
        stack.push_back(pt + QPoint(1, 0));
        stack.push_back(pt - QPoint(1, 0));
        stack.push_back(pt + QPoint(0, 1));
        stack.push_back(pt - QPoint(0, 1));
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // Ink becomes opaque black and outside pixels become fully transparent. Shut-in
            // pixels, including the art's dots inside the outline, keep the white.
            if (isInk(x, y))
                img.setPixel(x, y, qRgba(0, 0, 0, 255));
            else if (outside[y * 32 + x])
                img.setPixel(x, y, qRgba(0, 0, 0, 0));
        }
    return img;
}

} // namespace

int main(int argc, char** argv)
{
    // The QGuiApplication constructor takes Qt's own options out of argc and argv, so the count
    // check below sees only the program's arguments.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qorvan-picturemaker <resources folder>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Each save's result is combined with &=, so one failure does not stop the rest from being
    // written, yet the exit code still reports it.
    bool ok = true;

    // Program icon: three coloured cubes on a transparent ground.
    QImage icon(32, 32, QImage::Format_ARGB32);
    // The icon keeps an alpha channel, unlike the BMPs below.
    icon.fill(Qt::transparent);
    {
        QPainter p(&icon);
        p.setRenderHint(QPainter::Antialiasing, false);
        // Each s = 7 cube is 14 wide and 14 high. The lower two at x 9 and 23 meet at x 16, right
        // under the top cube, which ends at y 15.
        drawCube(p, 16, 1, 7, QColor(40, 90, 220));
        drawCube(p, 9, 15, 7, QColor(220, 40, 40));
        drawCube(p, 23, 15, 7, QColor(40, 170, 60));
    }
    ok &= icon.save(out.filePath("qorvan.png"), "PNG");

    // Most bitmaps use magenta as their transparent colour; decoup.bmp uses grey and qorvan.bmp
    // its own pink.
    const QColor magenta(255, 0, 255);
    ok &= saveBitmap(out.filePath("decoup.bmp"), QColor(192, 192, 192),
                     [](QPainter& p) { circleArrows(p, QColor(220, 30, 30)); });
    ok &= saveBitmap(out.filePath("ras.bmp"), magenta, [](QPainter& p) { circleArrows(p, QColor(30, 170, 50)); });
    ok &= saveBitmap(out.filePath("quit.bmp"), magenta, [](QPainter& p) {
        p.setPen(QPen(QColor(200, 20, 20), 2));
        // A 300-degree arc from 120 leaves a 60-degree gap centred on the top. The vertical line
        // at x 8, the rectangle's centre, passes through that gap.
        p.drawArc(QRect(3, 3, 10, 10), 120 * 16, 300 * 16);
        p.drawLine(8, 1, 8, 7);
    });
    ok &= saveBitmap(out.filePath("info.bmp"), magenta, [](QPainter& p) {
        p.setPen(QColor(0, 0, 128));
        p.setBrush(QColor(255, 255, 225));
        p.drawRoundedRect(QRect(1, 1, 13, 10), 3, 3);
        p.drawPolygon(QPolygon({ { 4, 11 }, { 4, 15 }, { 8, 11 } }));
        // Redrawing the joining edge in the fill colour removes the outline between the balloon
        // and its tail.
        p.setPen(QColor(255, 255, 225));
        p.drawLine(5, 11, 7, 11);
        // Two blue blocks, a 2 x 2 dot above a 2 x 4 bar.
        p.fillRect(QRect(7, 3, 2, 2), QColor(0, 0, 200));
        p.fillRect(QRect(7, 6, 2, 4), QColor(0, 0, 200));
    });
    ok &=
        saveBitmap(out.filePath("propos.bmp"), magenta, [](QPainter& p) { drawCube(p, 8, 1, 7, QColor(40, 90, 220)); });
    ok &= saveBitmap(out.filePath("refresh.bmp"), magenta, [](QPainter& p) {
        const QColor c(20, 110, 200);
        p.setPen(QPen(c, 2));
        p.drawArc(QRect(2, 2, 11, 11), 90 * 16, 150 * 16);
        p.drawArc(QRect(2, 2, 11, 11), 270 * 16, 150 * 16);
        p.setPen(c.darker(150));
        p.setBrush(c);
        p.drawPolygon(QPolygon({ { 7, 0 }, { 11, 2 }, { 7, 5 } }));
        p.drawPolygon(QPolygon({ { 8, 15 }, { 4, 13 }, { 8, 10 } }));
    });
    ok &= saveBitmap(out.filePath("aide.bmp"), magenta, [](QPainter& p) {
        p.setPen(QColor(0, 0, 160));
        p.setBrush(QColor(60, 120, 255));
        // The ellipse fills almost all 16 x 16 pixels. The white arc, two lines and the square
        // below it draw a hook with a dot under it.
        p.drawEllipse(QRect(0, 0, 15, 15));
        p.setPen(QPen(Qt::white, 2));
        p.drawArc(QRect(5, 3, 6, 5), 0, 180 * 16);
        p.drawLine(11, 6, 8, 9);
        p.drawLine(8, 9, 8, 10);
        p.fillRect(QRect(7, 12, 2, 2), Qt::white);
    });
    ok &= saveBitmap(out.filePath("qorvan.bmp"), QColor(255, 56, 208), [](QPainter& p) {
        p.setPen(QColor(150, 110, 0));
        p.setBrush(QColor(255, 210, 0));
        // Seven points outline an arrow pointing right: a shaft from x 1 to 8 and a head reaching
        // x 14.
        p.drawPolygon(QPolygon({ { 1, 5 }, { 8, 5 }, { 8, 1 }, { 14, 7 }, { 8, 13 }, { 8, 9 }, { 1, 9 } }));
    });

    // The cursor is saved as PNG to keep the transparency computed in handCursor.
    ok &= handCursor().save(out.filePath("hand.png"), "PNG");
    if (!ok)
        std::fprintf(stderr, "qorvan-picturemaker: could not write every picture\n");
    return ok ? 0 : 1;
}
