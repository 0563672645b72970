// SPDX-License-Identifier: MIT
// The skin and the toolbox picture as the library carries them.

#include <QFile>
#include <QImage>
#include <QtEndian>
#include <QtTest>

#include "qvcmd/identity.h"
#include "qvcmd/registry.h"
#include "testsupport.h"

class SkinTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Loads the library, which registers its resources.
        QCOMPARE(QVcmd::CanUnloadNow(), QVcmd::kOk);
    }

    void skinIsAPictureStreamOfAPalettisedBitmap()
    {
        QFile file(QString::fromLatin1(QVcmd::kSkinResource));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray stream = file.readAll();
        QCOMPARE(stream.size(), 8 + 3010);
        QCOMPARE(stream.left(4), QByteArray("lt\0\0", 4));
        QCOMPARE(qFromLittleEndian<quint32>(stream.constData() + 4), 3010u);
        QCOMPARE(stream.mid(8, 2), QByteArray("BM"));
        QCOMPARE(qFromLittleEndian<quint16>(stream.constData() + 8 + 28), quint16(8)); // bits per pixel

        const QImage skin = testsupport::skinImage();
        QCOMPARE(skin.size(), QSize(90, 21));
        QCOMPARE(skin.format(), QImage::Format_Indexed8);
        QVERIFY(!skin.hasAlphaChannel());
    }

    void cellsHaveTheirLooks_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QColor>("frame");
        QTest::addColumn<QColor>("outside");
        QTest::addColumn<QColor>("top");    // first row inside the frame
        QTest::addColumn<QColor>("bottom"); // last row inside the frame
        QTest::addColumn<bool>("faceOfNormal");
        const QColor blue(0, 60, 116), beige(236, 233, 216);
        QTest::newRow("normal") << 0 << blue << beige << QColor(253, 253, 251) << QColor(236, 235, 228) << true;
        QTest::newRow("pressed") << 1 << blue << beige << QColor(222, 219, 206) << QColor(243, 242, 236) << false;
        QTest::newRow("disabled") << 2 << QColor(201, 199, 186) << QColor(Qt::white) << QColor(245, 244, 234)
                                  << QColor(245, 244, 234) << false;
        QTest::newRow("hover") << 3 << blue << beige << QColor(255, 240, 207) << QColor(229, 151, 0) << true;
        QTest::newRow("default") << 4 << blue << beige << QColor(206, 231, 255) << QColor(105, 130, 238) << true;
    }

    void cellsHaveTheirLooks()
    {
        QFETCH(int, cell);
        QFETCH(QColor, frame);
        QFETCH(QColor, outside);
        QFETCH(QColor, top);
        QFETCH(QColor, bottom);
        QFETCH(bool, faceOfNormal);
        const QImage c = testsupport::skinCell(cell);
        // Rounded corners: the corner pixel is the outside tint, the frame
        // runs on the diagonal beside it.
        for (const QPoint p : { QPoint(0, 0), QPoint(17, 0), QPoint(0, 20), QPoint(17, 20) })
            QCOMPARE(c.pixelColor(p), outside);
        for (const QPoint p : { QPoint(1, 1), QPoint(3, 0), QPoint(0, 3), QPoint(16, 19), QPoint(9, 0), QPoint(0, 10),
                                QPoint(17, 10), QPoint(9, 20) })
            QCOMPARE(c.pixelColor(p), frame);
        QCOMPARE(c.pixelColor(9, 1), top);
        QCOMPARE(c.pixelColor(9, 19), bottom);
        // Every row is uniform across the middle columns, so stretching the
        // top and bottom edges and the centre sideways keeps them exact.
        for (int y = 0; y < 21; ++y) {
            for (int x = 4; x < 15; ++x)
                QCOMPARE(c.pixel(x, y), c.pixel(3, y));
        }
        if (faceOfNormal)
            QCOMPARE(c.copy(3, 3, 12, 15), testsupport::skinCell(0).copy(3, 3, 12, 15));
        if (top == bottom) { // a flat face: the same colour everywhere inside the frame
            for (int y = 1; y < 20; ++y) {
                for (int x = 1; x < 17; ++x) {
                    if ((x == 1 || x == 16) && (y == 1 || y == 19))
                        continue; // the frame's diagonal
                    QCOMPARE(c.pixelColor(x, y), top);
                }
            }
        }
    }

    void toolboxPictureIsAMiniatureOfTheNormalFace()
    {
        QFile file(QString::fromLatin1(QVcmd::kToolboxResource));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bmp = file.readAll();
        QCOMPARE(qFromLittleEndian<quint16>(bmp.constData() + 28), quint16(24));
        const QImage picture = QImage::fromData(bmp, "BMP");
        QCOMPARE(picture.size(), QSize(16, 15));
        QCOMPARE(picture.pixelColor(8, 0), QColor(0, 60, 116));
        QCOMPARE(picture.pixelColor(0, 7), QColor(0, 60, 116));
        QCOMPARE(picture.pixelColor(8, 7), QColor(Qt::white));
        QCOMPARE(picture.pixelColor(0, 0), testsupport::skinCell(0).pixelColor(0, 0));
    }
};

QTEST_MAIN(SkinTest)
#include "tst_skin.moc"
