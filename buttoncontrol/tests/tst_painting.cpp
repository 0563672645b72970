// SPDX-License-Identifier: MIT
// The face painted from the skin as a nine-slice, and the caption on it.

#include <QLabel>
#include <QPainter>
#include <QtTest>

#include <cstdlib>

#include "testsupport.h"

using namespace testsupport;

namespace {

// Brings a fresh button to one of the five looks through its public face.
void showLook(Qorvancmd& b, int cell)
{
    switch (cell) {
    case Qorvancmd::CellPressed: press(&b, { 5, 5 }); break;
    case Qorvancmd::CellDisabled: b.setEnabled_(false); break;
    case Qorvancmd::CellHover: move(&b, { 5, 5 }); break;
    case Qorvancmd::CellDefault: b.setState(Default_); break;
    default: break;
    }
}

void addCellRows()
{
    QTest::addColumn<int>("cell");
    QTest::newRow("normal") << 0;
    QTest::newRow("pressed") << 1;
    QTest::newRow("disabled") << 2;
    QTest::newRow("hover") << 3;
    QTest::newRow("default") << 4;
}

} // namespace

class PaintingTest : public QObject {
    Q_OBJECT

private slots:
    void cellSizedButtonReproducesTheCell_data() { addCellRows(); }
    void cellSizedButtonReproducesTheCell()
    {
        QFETCH(int, cell);
        Host host({ 18, 21 });
        Qorvancmd& b = *host.button;
        showLook(b, cell);
        QCOMPARE(b.shownCell(), qint16(cell));
        QCOMPARE(grabFace(b), skinCell(cell));
    }

    void largerButtonKeepsCornersAndStretchesTheRest_data() { addCellRows(); }
    void largerButtonKeepsCornersAndStretchesTheRest()
    {
        QFETCH(int, cell);
        Host host({ 73, 25 });
        Qorvancmd& b = *host.button;
        showLook(b, cell);
        const QImage face = grabFace(b);
        const QImage skin = skinCell(cell);
        QCOMPARE(face.size(), QSize(73, 25));

        // Corners unchanged.
        QCOMPARE(face.copy(0, 0, 3, 3), skin.copy(0, 0, 3, 3));
        QCOMPARE(face.copy(70, 0, 3, 3), skin.copy(15, 0, 3, 3));
        QCOMPARE(face.copy(0, 22, 3, 3), skin.copy(0, 18, 3, 3));
        QCOMPARE(face.copy(70, 22, 3, 3), skin.copy(15, 18, 3, 3));

        // Top and bottom edges: 12 columns stretched to 67, each row as in the skin.
        for (int x = 3; x < 70; ++x) {
            for (int y = 0; y < 3; ++y) {
                QCOMPARE(face.pixel(x, y), skin.pixel(3, y));
                QCOMPARE(face.pixel(x, 22 + y), skin.pixel(3, 18 + y));
            }
        }

        // Left edge, right edge and centre: 15 rows stretched to 19. Each
        // row of the face is a row of the skin's middle band, taken in
        // order from the first to the last.
        int previous = 3;
        for (int y = 3; y < 22; ++y) {
            int source = -1;
            for (int sy = previous; sy < 18 && source < 0; ++sy) {
                bool same = true;
                for (int i = 0; i < 3 && same; ++i) {
                    same = face.pixel(i, y) == skin.pixel(i, sy) && face.pixel(70 + i, y) == skin.pixel(15 + i, sy);
                }
                for (int x = 3; x < 70 && same; ++x)
                    same = face.pixel(x, y) == skin.pixel(3, sy);
                if (same)
                    source = sy;
            }
            QVERIFY2(source >= 0, qPrintable(QStringLiteral("row %1 matches no skin row").arg(y)));
            if (y == 3)
                QCOMPARE(source, 3);
            previous = source;
        }
        if (skin.pixel(0, 3) != skin.pixel(0, 17) || skin.pixel(3, 3) != skin.pixel(3, 17))
            QCOMPARE(previous, 17);
    }

    void captionIsCentredAndFollowsTextAndFont()
    {
        Host host({ 73, 25 }, QStringLiteral("Joindre"));
        Qorvancmd& b = *host.button;
        auto* lbl = b.findChild<QLabel*>(QStringLiteral("lbl"));
        QVERIFY(lbl);
        // Equal margins on both sides, to the pixel.
        auto centred = [&] {
            const QRect g = lbl->geometry();
            return qAbs(g.left() - (73 - g.left() - g.width())) <= 1 &&
                qAbs(g.top() - (25 - g.top() - g.height())) <= 1;
        };
        QVERIFY(centred());
        const int narrow = lbl->width();

        b.setCaption(QStringLiteral("Découper un fichier"));
        QVERIFY(lbl->width() > narrow);
        QVERIFY(centred());
        QVERIFY(lbl->x() < 0); // wider than the button: overhangs both sides

        b.setCaption(QStringLiteral("Joindre"));
        QFont big(QStringLiteral("DejaVu Sans"), 14);
        b.setFont_(big);
        QCOMPARE(lbl->font(), big);
        QCOMPARE(b.font(), big);
        QVERIFY(lbl->width() > narrow);
        QVERIFY(centred());
    }

    void captionColourFollowsEnabled()
    {
        Host host({ 73, 25 }, QStringLiteral("Joindre"));
        Qorvancmd& b = *host.button;
        // The caption's ink: pixels of the centre that differ from the face,
        // whose rows are uniform across; its darkest pixel is the text colour.
        auto ink = [](const QImage& face, QColor* darkest) {
            QRect box;
            *darkest = Qt::white;
            for (int y = 3; y < face.height() - 3; ++y) {
                for (int x = 4; x < face.width() - 3; ++x) {
                    if (face.pixel(x, y) == face.pixel(3, y))
                        continue;
                    box |= QRect(x, y, 1, 1);
                    if (face.pixelColor(x, y).lightness() < darkest->lightness())
                        *darkest = face.pixelColor(x, y);
                }
            }
            return box;
        };
        QColor darkest;
        b.setEnabled_(true);
        // Black ink: a font engine whose smoothing never covers a pixel
        // whole (Qt for Windows with FreeType) leaves it a shade above black.
        const auto blackInk = [](const QColor& c) {
            return c.red() == c.green() && c.green() == c.blue() && c.red() <= 4;
        };
        QVERIFY(ink(grabFace(b), &darkest).isValid());
        QVERIFY2(blackInk(darkest), qPrintable(darkest.name()));

        b.setEnabled_(false);
        const QImage disabled = grabFace(b);
        const QRect text = ink(disabled, &darkest);
        // The disabled ink, within the one step a font engine's smoothing
        // may leave.
        const QColor disabledInk(161, 161, 146);
        QVERIFY2(std::abs(darkest.red() - disabledInk.red()) <= 1 &&
                     std::abs(darkest.green() - disabledInk.green()) <= 1 &&
                     std::abs(darkest.blue() - disabledInk.blue()) <= 1,
                 qPrintable(darkest.name()));
        QCOMPARE(disabled.pixelColor(5, 3), QColor(245, 244, 234));
        // The ink sits in the middle of the face.
        QVERIFY2(qAbs(text.left() - (72 - text.right())) <= 2,
                 qPrintable(QStringLiteral("ink %1..%2").arg(text.left()).arg(text.right())));
        QVERIFY2(qAbs(text.top() - (24 - text.bottom())) <= 3,
                 qPrintable(QStringLiteral("ink %1..%2").arg(text.top()).arg(text.bottom())));

        b.setEnabled_(true);
        ink(grabFace(b), &darkest);
        QVERIFY2(blackInk(darkest), qPrintable(darkest.name()));
    }

    // Writes the five looks at the main window's button size, and the same
    // enlarged four times, for a person to look at.
    void writeLooksPicture()
    {
        const QStringList captions{ QStringLiteral("Normal"), QStringLiteral("Enfoncé"), QStringLiteral("Inactif"),
                                    QStringLiteral("Survol"), QStringLiteral("Défaut") };
        const int gap = 8;
        QImage row(gap + 5 * (73 + gap), 25 + 2 * gap, QImage::Format_RGB32);
        row.fill(QColor(236, 233, 216));
        QList<QImage> faces;
        {
            QPainter painter(&row);
            for (int cell = 0; cell < 5; ++cell) {
                Host host({ 73, 25 }, captions[cell]);
                Qorvancmd& b = *host.button;
                b.setFont_(QFont(QStringLiteral("Verdana"), 8));
                b.setEnabled_(true);
                showLook(b, cell);
                faces << grabFace(b);
                painter.drawImage(gap + cell * (73 + gap), gap, faces.last());
            }
        }
        for (int i = 0; i < 5; ++i) {
            for (int j = i + 1; j < 5; ++j)
                QVERIFY2(faces[i] != faces[j], qPrintable(captions[i] + " looks like " + captions[j]));
        }
        QImage picture(row.width() * 4, row.height() * 5, QImage::Format_RGB32);
        picture.fill(QColor(236, 233, 216));
        QPainter painter(&picture);
        painter.drawImage(0, 0, row);
        painter.drawImage(QRect(0, row.height(), row.width() * 4, row.height() * 4), row);
        painter.end();
        const QString path = QStringLiteral(QVCMD_TEST_OUTPUT_DIR "/qvcmd_looks.png");
        QVERIFY(picture.save(path));
        qInfo("looks written to %s", qPrintable(path));
    }
};

QTEST_MAIN(PaintingTest)
#include "tst_painting.moc"
