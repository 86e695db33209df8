// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/area_scaler.h"

#include <QRandomGenerator>
#include <QTest>

using pictures::AreaScaler;
using pictures::Image;
using pictures::PixelRect;

// Registering the filter enum as a metatype lets it serve as a QTest data column and be read back
// with QFETCH.
Q_DECLARE_METATYPE(AreaScaler::Filter)

namespace {

// A grey image of one row (or one column) with the given values.
Image greyRow(const QList<int> &values, bool vertical = false)
{
    // Width and height follow the orientation: N values give an N by 1 row, or a 1 by N column
    // when vertical. The pixel list starts empty and is filled in order below.
    Image image{vertical ? 1 : int(values.size()), vertical ? int(values.size()) : 1, {}};
    for (int value : values)
        image.pixels.push_back(0xff000000u | std::uint32_t(value) * 0x010101u);
    return image;
}

QList<int> greysOf(const Image &image)
{
    QList<int> values;
    for (std::uint32_t pixel : image.pixels)
        values.append(int(pixel & 0xff));
    return values;
}

Image scaledWhole(const Image &source, PixelRect area, int width, int height, AreaScaler::Filter filter)
{
    Image target = *pictures::allocateImage(width, height);
    // Passing the whole source as the changed rectangle makes the scaler compute every target
    // pixel. The area argument only chooses which part of the source maps onto the target.
    AreaScaler(area, width, height, filter).update(source, {0, 0, source.width, source.height}, target);
    return target;
}

} // namespace

class TestAreaScaler : public QObject {
    Q_OBJECT
private slots:
    void scalesByArea_data();
    void scalesByArea();
    void updatesOnlyUnderTheChange();
    void partialUpdatesMatchAWholeOne();
};

void TestAreaScaler::scalesByArea_data()
{
    QTest::addColumn<QList<int>>("source");
    QTest::addColumn<PixelRect>("area");
    QTest::addColumn<int>("targetLength");
    QTest::addColumn<AreaScaler::Filter>("filter");
    QTest::addColumn<QList<int>>("expected");

    const auto average = AreaScaler::Filter::Average;
    const auto pick = AreaScaler::Filter::Pick;
    QTest::newRow("same size copies") << QList<int>{10, 20, 30} << PixelRect{0, 0, 3, 1} << 3 << average
                                      << QList<int>{10, 20, 30};
    // Pairs are averaged with halves rounded up: (0 + 255) / 2 = 127.5 gives 128, and (100 + 50) /
    // 2 gives 75.
    QTest::newRow("halving averages pairs") << QList<int>{0, 255, 100, 50} << PixelRect{0, 0, 4, 1} << 2 << average
                                            << QList<int>{128, 75};
    // Three pixels into two: each target takes one whole and half of the middle.
    QTest::newRow("partly covered pixels weigh less") << QList<int>{0, 90, 180} << PixelRect{0, 0, 3, 1} << 2
                                                      << average << QList<int>{30, 150};
    // Each target pixel spans 2/3 of a source pixel. The middle one covers 2/3 to 4/3, half in
    // each source pixel, so (0 + 90) / 2 = 45.
    QTest::newRow("growing blends at the seams") << QList<int>{0, 90} << PixelRect{0, 0, 2, 1} << 3 << average
                                                 << QList<int>{0, 45, 90};
    // The area starts at left 1 and is 2 wide, so only 10 and 30 are averaged, giving 20. The 255
    // border pixels never count.
    QTest::newRow("only the source rectangle") << QList<int>{255, 10, 30, 255} << PixelRect{1, 0, 2, 1} << 1
                                               << average << QList<int>{20};
    // Six pixels into two: target 0 spans source 0 to 3 and its centre 1.5 picks pixel 1 (10).
    // Target 1 spans 3 to 6 and its centre 4.5 picks pixel 4 (40).
    QTest::newRow("picking takes the centre pixel") << QList<int>{0, 10, 20, 30, 40, 50} << PixelRect{0, 0, 6, 1}
                                                    << 2 << pick << QList<int>{10, 40};
}

// Rows and columns are resampled alike.
void TestAreaScaler::scalesByArea()
{
    QFETCH(QList<int>, source);
    QFETCH(PixelRect, area);
    QFETCH(int, targetLength);
    QFETCH(AreaScaler::Filter, filter);
    QFETCH(QList<int>, expected);

    QCOMPARE(greysOf(scaledWhole(greyRow(source), area, targetLength, 1, filter)), expected);
    // PixelRect is read as {left, top, width, height}. Swapping the two pairs makes the column
    // image cover the same pixels as the row did.
    const PixelRect transposed{area.top, area.left, area.height, area.width};
    QCOMPARE(greysOf(scaledWhole(greyRow(source, true), transposed, 1, targetLength, filter)), expected);
}

// A change of one source pixel rewrites the target pixel over it alone.
void TestAreaScaler::updatesOnlyUnderTheChange()
{
    Image source = *pictures::allocateImage(1000, 500, 0xff000000u);
    // The target starts in a marker colour, so any pixel the update wrongly rewrites shows up.
    Image target = *pictures::allocateImage(10, 5, 0xff123456u);
    // Each target pixel averages a 100 by 100 block of source pixels.
    const AreaScaler scaler({0, 0, 1000, 500}, 10, 5, AreaScaler::Filter::Average);
    // Pixel (450, 250) lies in block column 450 / 100 = 4 and block row 250 / 100 = 2.
    source.pixels[std::size_t(250) * 1000 + 450] = 0xffffffffu;
    // The rewritten target pixel stays black: one white pixel among 10000 black ones averages to
    // 255 / 10000, which rounds to 0.
    scaler.update(source, {450, 250, 1, 1}, target);
    for (int y = 0; y < 5; ++y) {
        for (int x = 0; x < 10; ++x)
            QCOMPARE(target.pixel(x, y), x == 4 && y == 2 ? 0xff000000u : 0xff123456u);
    }
}

// Random rectangles painted one after another, each followed by an update
// of its rectangle only, end where one whole resampling does.
void TestAreaScaler::partialUpdatesMatchAWholeOne()
{
    // The fixed seed repeats the same rectangles and colours on every run.
    QRandomGenerator random(11);
    Image source = *pictures::allocateImage(97, 61, 0xff000000u);
    const PixelRect whole{0, 0, 97, 61};
    // The sizes cover shrinking both ways, growing one axis while shrinking the other, and equal
    // size.
    for (const QSize size : {QSize(24, 24), QSize(200, 7), QSize(97, 61)}) {
        // The target starts from a whole resampling of the black source, so the partial updates
        // begin from a consistent state.
        Image target = scaledWhole(source, whole, size.width(), size.height(), AreaScaler::Filter::Average);
        const AreaScaler scaler(whole, size.width(), size.height(), AreaScaler::Filter::Average);
        for (int step = 0; step < 50; ++step) {
            const int left = random.bounded(97);
            const int top = random.bounded(61);
            // Width and height run from 1 to the distance to the image edge, so every rectangle
            // lies inside the source.
            const PixelRect changed{left, top, 1 + random.bounded(97 - left), 1 + random.bounded(61 - top)};
            const std::uint32_t colour = 0xff000000u | random.generate();
            for (int y = changed.top; y < changed.top + changed.height; ++y) {
                for (int x = changed.left; x < changed.left + changed.width; ++x)
                    source.pixels[std::size_t(y) * 97 + std::size_t(x)] = colour;
            }
            // Updating right after each paint matters because later rectangles overwrite earlier
            // ones. Target pixels at a rectangle's edge also mix in unchanged pixels from outside
            // it.
            scaler.update(source, changed, target);
        }
        // Exact pixel equality: partial updates must round exactly as a whole resampling does.
        QCOMPARE(target.pixels,
                 scaledWhole(source, whole, size.width(), size.height(), AreaScaler::Filter::Average).pixels);
    }
}

// No QApplication is needed, since the scaler works on plain pixel buffers.
QTEST_GUILESS_MAIN(TestAreaScaler)
#include "test_area_scaler.moc"
