// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/gif_encoder.h"
#include "tests/gif_readback.h"

#include <QBuffer>
#include <QImageReader>
#include <QtTest>

#include <functional>

using pictures::GifEncoder;
using pictures::Image;

namespace {

// Every picture built by these tests is 64 x 48.
constexpr int kWidth = 64;
constexpr int kHeight = 48;

using Painter = std::function<std::uint32_t(int x, int y)>;

// Painters return RGB only; full alpha is ORed in here so that pixels match what is read back as
// RGB32.
Image pictureOf(const Painter &paint)
{
    Image image{kWidth, kHeight, std::vector<std::uint32_t>(std::size_t(kWidth * kHeight))};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x)
            image.pixels[std::size_t(y * kWidth + x)] = 0xff000000u | paint(x, y);
    }
    return image;
}

// copy() detaches the result from image's buffer, since callers pass a temporary Image that dies
// at the end of the full expression.
QImage qImageOf(const Image &image)
{
    return QImage(reinterpret_cast<const uchar *>(image.pixels.data()), image.width, image.height,
                  QImage::Format_RGB32)
        .copy();
}

// Grey steps, 4 colours.
std::uint32_t steps(int x, int)
{
    // x / 16 gives 0 to 3, so the columns are 0, 0x404040, 0x808080 and 0xc0c0c0.
    return std::uint32_t(x / 16 * 0x404040);
}

// 4096 colours: more than a table holds.
std::uint32_t gradient(int x, int y)
{
    // Red fixes x and green fixes y, so no two pixels share a colour: far more than the 256
    // entries a table holds.
    return std::uint32_t(x * 4) << 16 | std::uint32_t(y * 5) << 8 | std::uint32_t((x + y) * 2);
}

// The steps with a block at 8, 8 of 16 x 8 pixels painted by block.
Painter withBlock(const Painter &block)
{
    return [block](int x, int y) { return x >= 8 && x < 24 && y >= 8 && y < 16 ? block(x, y) : steps(x, y); };
}

} // namespace

class TestGifEncoder : public QObject {
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
    void equalFrameLengthensTheOneBefore();
    void refusedBytesFail();
};

void TestGifEncoder::frames_data()
{
    QTest::addColumn<QList<Painter>>("pictures");
    QTest::addColumn<QList<Painter>>("paletteFrom"); // the builder's frames; empty: no global palette
    QTest::addColumn<QList<QRect>>("rects");
    QTest::addColumn<QList<bool>>("ownTables");
    // The mean difference per channel and the share of pixels off by more
    // than 8 allowed in a frame; a mean of 0: every frame exact.
    QTest::addColumn<double>("largestMean");
    QTest::addColumn<double>("largestFarShare");

    const QRect whole(0, 0, kWidth, kHeight);
    const QRect block(8, 8, 16, 8);
    const Painter red = [](int, int) { return 0xff0000u; };
    const Painter blue = [](int, int) { return 0x0000ffu; };
    // Only the 16 x 8 block differs between frames, so frames 2 and 3 are stored as that block's
    // rectangle.
    QTest::newRow("few colours, each frame its own table, exact")
        << QList<Painter>{steps, withBlock(red), withBlock(blue)} << QList<Painter>{} << QList<QRect>{whole, block, block}
        << QList<bool>{true, true, true} << 0.0 << 0.0;
    // 4096 colours of a smooth ramp in 256 entries without dithering: about
    // a third of each ramp step off.
    QTest::newRow("many colours: quantized closely")
        << QList<Painter>{gradient, withBlock(gradient)} << QList<Painter>{} << QList<QRect>{whole, QRect(0, 0, 64, 48)}
        << QList<bool>{true, true} << 4.0 << 0.1;
    // The global palette is built from the first three pictures; the fourth repeats red, so every
    // frame after the first uses it.
    QTest::newRow("changes the global palette holds use it")
        << QList<Painter>{steps, withBlock(red), withBlock(blue), withBlock(red)}
        << QList<Painter>{steps, withBlock(red), withBlock(blue)} << QList<QRect>{whole, block, block, block}
        << QList<bool>{true, false, false, false} << 0.0 << 0.0;
    const Painter green = [](int, int) { return 0x00ff00u; };
    // Green was never given to the builder, so the third frame carries its own table.
    QTest::newRow("a change far from the global palette brings its own table")
        << QList<Painter>{steps, withBlock(red), withBlock(green)} << QList<Painter>{steps, withBlock(red)}
        << QList<QRect>{whole, block, block} << QList<bool>{true, false, true} << 0.0 << 0.0;
}

void TestGifEncoder::frames()
{
    QFETCH(QList<Painter>, pictures);
    QFETCH(QList<Painter>, paletteFrom);
    QFETCH(QList<QRect>, rects);
    QFETCH(QList<bool>, ownTables);
    QFETCH(double, largestMean);
    QFETCH(double, largestFarShare);

    pictures::GifPaletteBuilder builder;
    for (const Painter &paint : paletteFrom)
        builder.addFrame(pictureOf(paint));
    QByteArray bytes;
    // The sink collects every chunk of output and accepts it; returning false refuses the bytes,
    // as refusedBytesFail shows.
    auto encoder = GifEncoder::open(
        kWidth, kHeight,
        [&bytes](std::span<const std::uint8_t> written) {
            bytes.append(reinterpret_cast<const char *>(written.data()), qsizetype(written.size()));
            return true;
        },
        paletteFrom.isEmpty() ? std::vector<std::uint32_t>{} : builder.palette());
    QVERIFY(encoder);
    for (qsizetype i = 0; i < pictures.size(); ++i)
        QVERIFY(encoder->addFrame(pictureOf(pictures[i]), int(i + 1) * 3));
    QVERIFY(encoder->finish());

    const auto structure = gif_readback::structureOf(bytes);
    QVERIFY(structure);
    QCOMPARE(structure->loopCount, 0);
    QCOMPARE(structure->rects, rects);
    QCOMPARE(structure->ownTables, ownTables);
    QCOMPARE(structure->globalTable, !paletteFrom.isEmpty());
    QList<int> delays;
    for (qsizetype i = 0; i < pictures.size(); ++i)
        delays.append(int(i + 1) * 3);
    QCOMPARE(structure->delaysCs, delays);

    QBuffer buffer(&bytes);
    // Qt reads the frames back in order, one per painter.
    QImageReader reader(&buffer, "gif");
    for (const Painter &paint : pictures) {
        const QImage frame = reader.read().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!frame.isNull());
        const QImage expected = qImageOf(pictureOf(paint));
        // A largestMean of 0 demands exact pixels; otherwise differenceOf's mean and far share are
        // checked against the row's limits.
        if (largestMean == 0) {
            QCOMPARE(frame, expected);
        } else {
            const auto [mean, farShare] = gif_readback::differenceOf(frame, expected);
            QVERIFY2(mean <= largestMean && farShare <= largestFarShare, qPrintable(u"mean %1, off by more than 8: %2"_qs.arg(mean).arg(farShare)));
        }
    }
}

void TestGifEncoder::equalFrameLengthensTheOneBefore()
{
    QByteArray bytes;
    auto encoder = GifEncoder::open(kWidth, kHeight, [&bytes](std::span<const std::uint8_t> written) {
        bytes.append(reinterpret_cast<const char *>(written.data()), qsizetype(written.size()));
        return true;
    });
    QVERIFY(encoder);
    QVERIFY(encoder->addFrame(pictureOf(steps), 10));
    QVERIFY(encoder->addFrame(pictureOf(withBlock(gradient)), 20));
    // Frame 3 equals frame 2, so no frame is written for it and its 7 is added to frame 2's 20,
    // giving 10, 27, 5.
    QVERIFY(encoder->addFrame(pictureOf(withBlock(gradient)), 7));
    QVERIFY(encoder->addFrame(pictureOf(steps), 5));
    QVERIFY(encoder->finish());
    const auto structure = gif_readback::structureOf(bytes);
    QVERIFY(structure);
    QCOMPARE(structure->delaysCs, (QList<int>{10, 27, 5}));
}

void TestGifEncoder::refusedBytesFail()
{
    int calls = 0;
    // The sink accepts its first two writes and refuses every later one; the chain must fail
    // somewhere, by finish at the latest.
    auto encoder = GifEncoder::open(kWidth, kHeight, [&calls](std::span<const std::uint8_t>) { return ++calls < 3; });
    // giflib may hold the first bytes back; the refusal shows by the end.
    const bool written = encoder && encoder->addFrame(pictureOf(gradient), 10)
        && encoder->addFrame(pictureOf(steps), 10) && encoder->finish();
    QVERIFY(!written);
    // A width of 0 makes open itself fail.
    QVERIFY(!GifEncoder::open(0, kHeight, [](std::span<const std::uint8_t>) { return true; }));
}

QTEST_GUILESS_MAIN(TestGifEncoder)
#include "test_gif_encoder.moc"
