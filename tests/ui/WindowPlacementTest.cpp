/*
 * Runs PlaceBeside over a table of screens and window frames and compares each result with a
 * worked-out rectangle. The rows go from room on the right, through room on the left only, to no
 * room on either side and a list larger than the screen. Two further checks hold for every row,
 * whatever rectangle it expects.
 */
#include "ui/WindowPlacement.h"

#include <QTest>

#include <algorithm>

// Where the list window first stands beside the main window. Rectangles are
// frames in the screen's logical pixels; the 512 × 384 screen is a 1024 × 768
// one at scale 2, the 640 × 450 one a 1280 × 900 one.
class WindowPlacementTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void besideNeverOver_data()
    {
        // QFETCH looks these columns up by name at run time, so names and types must match those
        // in besideNeverOver.
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("beside");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("expected");
        const QSize list(546, 400);
        QTest::newRow("room on the right")
            << QRect(0, 0, 1920, 1080) << QRect(795, 440, 332, 207) << list << QRect(1127, 440, 546, 400);
        // The right would need 1500 + 332 + 546 = 2378 of 1920 pixels, so the left is expected:
        // 1500 - 546 = 954.
        QTest::newRow("room on the left only")
            << QRect(0, 0, 1920, 1080) << QRect(1500, 100, 332, 207) << list << QRect(954, 100, 546, 400);
        QTest::newRow("right edge of the screen exactly")
            << QRect(0, 0, 1000, 800) << QRect(100, 0, 354, 207) << list << QRect(454, 0, 546, 400);
        // Each side has 346 free pixels, too few for 546, so the list ends at the screen's edge:
        // 1024 - 546 = 478.
        QTest::newRow("centred at scale 1 on 1024 wide: whole, over the main window's right")
            << QRect(0, 0, 1024, 768) << QRect(346, 270, 332, 207) << list << QRect(478, 270, 546, 400);
        QTest::newRow("scale 2: whole, at the roomier left edge")
            << QRect(0, 0, 512, 384) << QRect(180, 90, 166, 104) << list << QRect(0, 0, 512, 384);
        QTest::newRow("scale 2 on 1280 × 900, the main window on the left: whole, at the right edge")
            << QRect(0, 0, 640, 450) << QRect(0, 0, 336, 230) << list << QRect(94, 0, 546, 400);
        QTest::newRow("larger than the screen: the screen's size")
            << QRect(0, 0, 400, 300) << QRect(10, 0, 380, 200) << list << QRect(0, 0, 400, 300);
        // The screen's bottom is 24 + 1000 = 1024, so the top moves up from 800 to 1024 - 400 =
        // 624.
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
        // Catches a row whose own expected rectangle leaves the screen, which the comparison above
        // would pass.
        QVERIFY(screen.contains(place));
        // Over the main window only where the whole window could not stand beside it.
        if (place.intersects(beside))
            QVERIFY(std::max(beside.left() - screen.left(), screen.right() - beside.right()) < size.width());
    }
};

QTEST_MAIN(WindowPlacementTest)
#include "WindowPlacementTest.moc"
