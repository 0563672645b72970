// SPDX-License-Identifier: MIT
// The skin's store: the picture stream it is saved in and the cell cutter.

#include <QBuffer>
#include <QtTest>

#include "pictureclip.h"
#include "picturestream.h"

class PictureClipTest : public QObject {
    Q_OBJECT

private:
    // Encodes the image as BMP bytes in memory through a QBuffer, which gives the payload that
    // PictureStream::write wraps in every test here.
    static QByteArray bmpOf(const QImage& image)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "BMP");
        return bytes;
    }

private slots:
    void streamRoundTrip()
    {
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(QColor(0, 60, 116));
        const QByteArray stream = QVcmd::PictureStream::write(bmpOf(image));
        // The expected tag is built with an explicit length of 4 because a plain literal would
        // stop at its first zero byte and compare only two bytes.
        QCOMPARE(stream.left(4), QByteArray("lt\0\0", 4));
        const QImage back = QVcmd::PictureStream::read(stream);
        QCOMPARE(back.size(), QSize(6, 4));
        // Checking the colour of the far corner shows that the pixel data came back as well as the
        // size.
        QCOMPARE(back.pixelColor(5, 3), QColor(0, 60, 116));
    }

    void damagedStreamsGiveNoPicture_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QImage image(6, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        // Every damaged variant starts from this one good stream, so each row differs from a
        // readable stream by a single defect.
        const QByteArray good = QVcmd::PictureStream::write(bmpOf(image));
        QByteArray longer = good;
        longer[4] = char(0xFF); // claims more bytes than follow
        longer[5] = char(0xFF);
        QByteArray wrongTag = good;
        wrongTag[0] = 'x';
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << good.left(8);
        QTest::newRow("length past the end") << longer;
        QTest::newRow("cut short") << good.left(good.size() - 10);
        QTest::newRow("wrong tag") << wrongTag;
        // A correctly wrapped stream whose forty bytes do not decode as an image.
        QTest::newRow("not a picture") << QVcmd::PictureStream::write(QByteArray(40, 'z'));
    }

    void damagedStreamsGiveNoPicture()
    {
        QFETCH(QByteArray, stream);
        // read reports every kind of damage in the same way, as a null image.
        QVERIFY(QVcmd::PictureStream::read(stream).isNull());
    }

    void cellsAreCutFromOneRowOfFive()
    {
        QImage strip(90, 21, QImage::Format_RGB32);
        // Each pixel records where it came from: red is the cell index times 50, green the column
        // within the cell and blue the row. For example, x = 40 gives red 100 and green 4, so it
        // belongs to cell 2 at column 4.
        for (int x = 0; x < 90; ++x) {
            for (int y = 0; y < 21; ++y)
                strip.setPixelColor(x, y, QColor(x / 18 * 50, x % 18, y));
        }
        QVcmd::PictureClip pc;
        pc.setPicture(QPixmap::fromImage(strip));
        pc.setRows(1);
        pc.setCols(5);
        // 90 columns over 5 cells gives 18, and 21 rows over 1 row gives 21.
        QCOMPARE(pc.cellSize(), QSize(18, 21));
        for (qint16 n = 0; n < 5; ++n) {
            const QImage cell = pc.cell(n).toImage();
            QCOMPARE(cell.size(), QSize(18, 21));
            QCOMPARE(cell.pixelColor(0, 0), QColor(n * 50, 0, 0));
            QCOMPARE(cell.pixelColor(17, 20), QColor(n * 50, 17, 20));
        }
        // Indices outside 0..4, and a clip that has no picture, yield null pixmaps instead of a
        // cut.
        QVERIFY(pc.cell(-1).isNull());
        QVERIFY(pc.cell(5).isNull());
        QVERIFY(QVcmd::PictureClip().cell(0).isNull());
    }
};

QTEST_MAIN(PictureClipTest)
#include "tst_pictureclip.moc"
