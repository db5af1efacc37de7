#include "ui/WindowPlacement.h"

#include <QTest>

// Where the list window first stands beside the main window. Rectangles are
// frames in the screen's logical pixels; the 512 × 384 screen is a 1024 × 768
// one at scale 2.
class WindowPlacementTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void besideNeverOver_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("beside");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        const QSize list(546, 400);
        QTest::newRow("room on the right")
            << QRect(0, 0, 1920, 1080) << QRect(795, 440, 332, 207) << list << QRect(1127, 440, 546, 400);
        QTest::newRow("room on the left only")
            << QRect(0, 0, 1920, 1080) << QRect(1500, 100, 332, 207) << list << QRect(954, 100, 546, 400);
        QTest::newRow("right edge of the screen exactly")
            << QRect(0, 0, 1000, 800) << QRect(100, 0, 354, 207) << list << QRect(454, 0, 546, 400);
        QTest::newRow("centred at scale 1 on 1024 wide: narrowed on the right")
            << QRect(0, 0, 1024, 768) << QRect(346, 270, 332, 207) << list << QRect(678, 270, 346, 400);
        QTest::newRow("scale 2: narrowed on the roomier left")
            << QRect(0, 0, 512, 384) << QRect(180, 90, 166, 104) << list << QRect(0, 0, 180, 384);
        QTest::newRow("no room worth the name: the right edge, over it")
            << QRect(0, 0, 400, 300) << QRect(10, 0, 380, 200) << list << QRect(320, 0, 80, 300);
        QTest::newRow("screen not at the origin, bottom kept on screen")
            << QRect(1920, 24, 1280, 1000) << QRect(1950, 800, 332, 207) << list
            << QRect(2282, 624, 546, 400);
    }
    void besideNeverOver()
    {
        QFETCH(QRect, screen);
        QFETCH(QRect, beside);
        QFETCH(QSize, size);
        QFETCH(QRect, expected);

        const QRect place = PlaceBeside(beside, size, screen);

        QCOMPARE(place, expected);
        QCOMPARE(place.intersects(beside), expected.intersects(beside));
        QVERIFY(screen.contains(place));
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
