// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Animated PNGs: files made by Pillow and ffmpeg with each dispose and blend
// operation played frame by frame against ffmpeg's reading of them, their
// delays, the still shown for every kind of broken animation, and frames
// whose data turns out to be corrupt while playing.

#include "card_window/pictures/decoders.h"
#include "tests/apng_fixtures.h"
#include "tests/decoder_test_support.h"

#include <QDir>
#include <QImage>
#include <QtTest>

#include <functional>

using namespace apng_fixtures;
using namespace decoder_test;

namespace {

// Both the background handed to the decoder and the colour that each reference pixel is blended
// over before it is compared.
constexpr std::uint32_t kBackground = 0xff336699u;

// Loads the index + 1 numbered PNG of name from the reference frames. Converting it to ARGB32
// makes pixel() return 0xAARRGGBB words like the canvas does. A missing file gives a null image,
// which playsAsReference uses to prove that no frame goes unchecked.
QImage referenceFrame(const QString &name, int index)
{
    QImage frame(QStringLiteral(TEST_DATA_DIR "/apng/frames/%1.%2.png").arg(name).arg(index + 1));
    frame.convertTo(QImage::Format_ARGB32);
    return frame;
}

// Where the canvas differs from the reference frame put over the
// background by more than tolerance in a channel; empty when nowhere.
QString differsFrom(const pictures::Image &canvas, const QImage &reference, int tolerance)
{
    // Sizes are checked first so that the pixel loop below never reads outside either image.
    if (canvas.width != reference.width() || canvas.height != reference.height())
        return QStringLiteral("size %1x%2, expected %3x%4").arg(canvas.width).arg(canvas.height).arg(reference.width()).arg(reference.height());
    for (int y = 0; y < canvas.height; ++y)
        for (int x = 0; x < canvas.width; ++x) {
            // Reference frames may carry alpha while the canvas was decoded over kBackground, so
            // the reference is put over the same colour before the two are compared.
            const std::uint32_t expected = pictures::blendOverBackground(reference.pixel(x, y), kBackground);
            const std::uint32_t actual = canvas.pixel(x, y);
            // Each of the four bytes is compared on its own. For example, actual 0xff336699
            // against expected 0xff33669b differs by 2 in blue and passes with tolerance 2, while
            // a difference of 3 would be reported.
            for (int shift = 0; shift < 32; shift += 8) {
                if (std::abs(int((actual >> shift) & 0xff) - int((expected >> shift) & 0xff)) > tolerance)
                    return QStringLiteral("pixel (%1, %2) is %3, expected %4")
                        .arg(x)
                        .arg(y)
                        .arg(actual, 8, 16, QLatin1Char('0'))
                        .arg(expected, 8, 16, QLatin1Char('0'));
            }
        }
    return {};
}

// Every decode in these tests uses kBackground, so canvases and the blended references agree.
pictures::Result<pictures::DecodedPicture> decode(const QByteArray &bytes)
{
    return pictures::decodePicture(span(bytes), {kBackground, 0, 0});
}

// The canvases of one loop of the animation.
std::vector<pictures::Image> play(const QByteArray &bytes)
{
    // A picture that fails to decode or has no animation yields no canvases, and the callers' size
    // checks then fail.
    std::vector<pictures::Image> canvases;
    auto picture = decode(bytes);
    if (!picture || !picture->animation)
        return canvases;
    // The canvas is taken before each advance. The first advance returns frame 0, so the size == 1
    // clause keeps the loop going past it, and the loop stops when advance wraps back to 0. With
    // three frames this collects the background, frame 0, frame 1 and frame 2, and the canvas
    // drawn after the wrap is not collected.
    do
        canvases.push_back(picture->animation->canvas());
    while (picture->animation->advance() != 0 || canvases.size() == 1);
    // Dropping that first entry leaves exactly one canvas per frame, in frame order.
    canvases.erase(canvases.begin()); // the background before the first frame
    return canvases;
}

// Sets the sequence numbers of the fcTL and fdAT chunks in order, after a
// test has added or dropped some.
void renumber(std::vector<Chunk> &chunks)
{
    // fcTL and fdAT chunks share one counter from 0, kept in the first four bytes of their data.
    // For example, after one fdAT is dropped from the numbers 0, 1, 2, 3, the rest become 0, 1, 2,
    // so only the intended fault remains.
    std::uint32_t sequence = 0;
    for (Chunk &chunk : chunks)
        if (chunk.type == "fcTL" || chunk.type == "fdAT")
            put32(chunk.data, 0, sequence++);
}

// Splits a test file into chunks, lets change edit the list in place, and joins the result back
// into a PNG.
QByteArray withChunks(const QString &file, const std::function<void(std::vector<Chunk> &)> &change)
{
    std::vector<Chunk> chunks = chunksOf(readTestFile(QStringLiteral("apng/") + file));
    change(chunks);
    return pngOf(chunks);
}

// The file without its animation chunks: the still its default image makes.
QByteArray stillOf(const QString &file)
{
    // Leaves the IDAT default image alone, which gives the still that a broken animation is
    // expected to fall back to.
    return withChunks(file, [](std::vector<Chunk> &chunks) {
        std::erase_if(chunks, [](const Chunk &chunk) {
            return chunk.type == "acTL" || chunk.type == "fcTL" || chunk.type == "fdAT";
        });
    });
}

} // namespace

// Run without a GUI. Each slot that has a _data twin runs once for every row the twin adds.
class TestApngDecoder : public QObject {
    Q_OBJECT
private slots:
    void playsAsReference_data();
    void playsAsReference();
    void brokenAnimationShowsStill_data();
    void brokenAnimationShowsStill();
    void delays_data();
    void delays();
    void firstFrameDisposedToPreviousIsCleared();
    void corruptFrameDataDrawsNothing();
};

// Each file of tests/data/apng against ffmpeg's frames; see the README there.
void TestApngDecoder::playsAsReference_data()
{
    // The file name also names its reference frames, and the length of delays is the number of
    // frames one loop must play.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("delays");
    const QList<int> eighty = {80, 80, 80, 80};
    QTest::newRow("dispose none, blend source") << "dispose-none-blend-source" << QList<int>{100, 200, 50, 1000};
    QTest::newRow("dispose none, blend over") << "dispose-none-blend-over" << eighty;
    // That file has three frames, so mid(1) keeps three of the 80 ms delays.
    QTest::newRow("dispose background, blend over") << "dispose-background-blend-over" << eighty.mid(1);
    QTest::newRow("dispose previous, blend over") << "dispose-previous-blend-over" << eighty;
    QTest::newRow("each dispose and blend") << "dispose-mixed" << QList<int>{30, 40, 50, 60, 70, 90};
    QTest::newRow("default image not a frame") << "default-image-not-a-frame" << QList<int>{120, 120, 120};
    QTest::newRow("palette and transparency chunks") << "palette" << QList<int>{100, 100, 100};
    QTest::newRow("no alpha, blend over") << "opaque-blend-over" << QList<int>(4, 60);
    QTest::newRow("written by ffmpeg") << "ffmpeg" << QList<int>(8, 100);
}

void TestApngDecoder::playsAsReference()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, delays);
    auto picture = decode(readTestFile(QStringLiteral("apng/%1.png").arg(name)));
    QVERIFY(picture);
    QCOMPARE(picture->format, pictures::PictureFormat::Png);
    QVERIFY(picture->animation);
    pictures::FrameSource &animation = *picture->animation;
    // Holds the previous canvas so that each frame can be checked to change nothing outside its
    // reported rectangle. It starts as the canvas before the first frame.
    pictures::Image before = animation.canvas();
    // Two loops check that wrapping around replays the same frames, with advance returning each
    // frame's index.
    for (int loop = 0; loop < 2; ++loop) {
        for (int i = 0; i < delays.size(); ++i) {
            QCOMPARE(animation.advance(), i);
            QCOMPARE(animation.delayMs(), delays[i]);
            const QImage reference = referenceFrame(name, i);
            QVERIFY2(!reference.isNull(), qPrintable(QStringLiteral("no reference frame %1").arg(i)));
            // Blends rounded one after the other may differ by 2.
            const QString difference = differsFrom(animation.canvas(), reference, 2);
            QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(i).arg(difference)));
            // Nothing outside the changed rectangle changed.
            const pictures::PixelRect changed = animation.changedRect();
            const pictures::Image &after = animation.canvas();
            for (int y = 0; y < after.height; ++y)
                for (int x = 0; x < after.width; ++x) {
                    // The rectangle is half-open: left 2 with width 3 covers columns 2, 3 and 4.
                    const bool inside = x >= changed.left && x < changed.left + changed.width && y >= changed.top
                        && y < changed.top + changed.height;
                    QVERIFY2(inside || after.pixel(x, y) == before.pixel(x, y),
                             qPrintable(QStringLiteral("frame %1 changed (%2, %3) outside its rectangle").arg(i).arg(x).arg(y)));
                }
            // Carries this frame's canvas into the comparison for the next frame.
            before = after;
        }
    }
    // Ensures the test data holds no reference frame past those listed in delays.
    QVERIFY(referenceFrame(name, int(delays.size())).isNull());

    // A fresh start plays the first frame on a canvas of its own.
    const auto again = animation.playFromStart();
    // playFromStart must give a second source that is independent of the one just played twice.
    QVERIFY(again);
    QCOMPARE(again->advance(), 0);
    QVERIFY(differsFrom(again->canvas(), referenceFrame(name, 0), 2).isEmpty());
}

// Each broken part shows the default image, as a still.
void TestApngDecoder::brokenAnimationShowsStill_data()
{
    // The mutated file bytes, and the file whose stripped still the result must match.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("file");
    const QString mixed = QStringLiteral("dispose-mixed.png");
    const QString notAFrame = QStringLiteral("default-image-not-a-frame.png");
    // Each row edits one fixture through withChunks, so only the named fault differs from a good
    // file.
    const auto add = [](const char *name, const QString &file, const std::function<void(std::vector<Chunk> &)> &change) {
        QTest::newRow(name) << withChunks(file, change) << file;
    };
    // Returns a reference to the data of the nth fcTL, so the edits land in the chunk list itself.
    const auto frameControl = [](std::vector<Chunk> &chunks, int nth) -> QByteArray & {
        return chunks[indexOf(chunks, "fcTL", nth)].data;
    };

    // The chunk is saved, erased, and then reinserted just past IDAT. indexOf is looked up again
    // after the erase because the positions have shifted.
    add("acTL after the image data", mixed, [](std::vector<Chunk> &chunks) {
        const Chunk control = chunks[indexOf(chunks, "acTL")];
        chunks.erase(chunks.begin() + std::ptrdiff_t(indexOf(chunks, "acTL")));
        chunks.insert(chunks.begin() + std::ptrdiff_t(indexOf(chunks, "IDAT") + 1), control);
    });
    add("a frame one pixel past the right edge", mixed, [&](std::vector<Chunk> &chunks) {
        QByteArray &frame = frameControl(chunks, 1);
        // Sets Left to 12 - Width + 1, which puts Left + Width at 13, one column past a width of
        // 12.
        put32(frame, Left, 12 - get32(frame, Width) + 1);
    });
    add("a frame one pixel past the bottom", mixed, [&](std::vector<Chunk> &chunks) {
        QByteArray &frame = frameControl(chunks, 2);
        // Same arithmetic downwards: Top + Height ends at 11, one row past a height of 10.
        put32(frame, Top, 10 - get32(frame, Height) + 1);
    });
    // Left alone is the largest 32-bit value, so Left + Width taken in 32 bits wraps around to a
    // small number.
    add("a frame at 2^32 - 1", notAFrame, [&](std::vector<Chunk> &chunks) {
        put32(frameControl(chunks, 1), Left, 0xffffffffu);
    });
    add("a frame far larger than the canvas", notAFrame, [&](std::vector<Chunk> &chunks) {
        // Both dimensions near 2^31, where Width * Height overflows 32 and even 62 bits of pixel
        // count would be huge.
        put32(frameControl(chunks, 0), Width, 0x7fffffffu);
        put32(frameControl(chunks, 0), Height, 0x7fffffffu);
    });
    add("a frame of width 0", mixed, [&](std::vector<Chunk> &chunks) { put32(frameControl(chunks, 3), Width, 0); });
    add("dispose operation 3", mixed, [&](std::vector<Chunk> &chunks) { frameControl(chunks, 2)[Dispose] = 3; });
    add("blend operation 2", mixed, [&](std::vector<Chunk> &chunks) { frameControl(chunks, 2)[Blend] = 2; });
    // The default image's frame must cover the whole canvas, and 11 leaves it one column short.
    add("the default image's frame smaller than the canvas", mixed,
        [&](std::vector<Chunk> &chunks) { put32(frameControl(chunks, 0), Width, 11); });
    add("the default image's frame off the corner", mixed, [&](std::vector<Chunk> &chunks) {
        put32(frameControl(chunks, 0), Width, 11);
        put32(frameControl(chunks, 0), Left, 1);
    });
    // Sequence number 99 breaks the ascending run that the other chunks keep.
    add("sequence numbers out of order", mixed,
        [](std::vector<Chunk> &chunks) { put32(chunks[indexOf(chunks, "fdAT", 1)].data, 0, 99); });
    // Gives the first fdAT the same number as the first fcTL.
    add("a sequence number repeated", notAFrame, [](std::vector<Chunk> &chunks) {
        put32(chunks[indexOf(chunks, "fdAT", 0)].data, 0, get32(chunks[indexOf(chunks, "fcTL", 0)].data, 0));
    });
    add("one frame more announced", mixed, [](std::vector<Chunk> &chunks) {
        QByteArray &control = chunks[indexOf(chunks, "acTL")].data;
        put32(control, 0, get32(control, 0) + 1);
    });
    add("one frame fewer announced", mixed, [](std::vector<Chunk> &chunks) {
        QByteArray &control = chunks[indexOf(chunks, "acTL")].data;
        put32(control, 0, get32(control, 0) - 1);
    });
    add("no frame announced", mixed, [](std::vector<Chunk> &chunks) { put32(chunks[indexOf(chunks, "acTL")].data, 0, 0); });
    add("two acTL chunks", mixed, [](std::vector<Chunk> &chunks) {
        // Inserts a copy of acTL in front of the original one.
        chunks.insert(chunks.begin() + std::ptrdiff_t(indexOf(chunks, "acTL")), chunks[indexOf(chunks, "acTL")]);
    });
    add("a frame without image data", mixed, [](std::vector<Chunk> &chunks) {
        // Renumbering afterwards means the only fault is the frame with no data, not a gap in the
        // sequence.
        chunks.erase(chunks.begin() + std::ptrdiff_t(indexOf(chunks, "fdAT", 2)));
        renumber(chunks);
    });
    add("the last frame without image data", mixed, [](std::vector<Chunk> &chunks) {
        chunks.erase(chunks.begin() + std::ptrdiff_t(indexOf(chunks, "fdAT", 4)));
        renumber(chunks);
    });
    // An fdAT placed straight after IDAT, where only the default image's data may be.
    add("an fdAT for the default image", mixed, [](std::vector<Chunk> &chunks) {
        chunks.insert(chunks.begin() + std::ptrdiff_t(indexOf(chunks, "IDAT") + 1), chunks[indexOf(chunks, "fdAT")]);
        renumber(chunks);
    });
    add("an fdAT before the image data", notAFrame, [](std::vector<Chunk> &chunks) {
        chunks.insert(chunks.begin() + std::ptrdiff_t(indexOf(chunks, "IDAT")), chunks[indexOf(chunks, "fdAT")]);
        renumber(chunks);
    });
    // Keeps only the four-byte sequence number, with no image data behind it.
    add("an fdAT of its sequence number alone", notAFrame, [](std::vector<Chunk> &chunks) {
        chunks[indexOf(chunks, "fdAT", 2)].data.truncate(4);
    });
    // Drops the last byte of the fifth frame's control chunk.
    add("an fcTL cut short", mixed, [&](std::vector<Chunk> &chunks) { frameControl(chunks, 4).chop(1); });
    add("the default image alone", mixed, [](std::vector<Chunk> &chunks) {
        // Keeps the first fcTL only, removes every fdAT, and announces a single frame.
        std::erase_if(chunks, [&](const Chunk &chunk) {
            return chunk.type == "fdAT" || (chunk.type == "fcTL" && &chunk != &chunks[indexOf(chunks, "fcTL")]);
        });
        put32(chunks[indexOf(chunks, "acTL")].data, 0, 1);
    });
    {
        // A wrong CRC in an fdAT chunk.
        QByteArray bytes = readTestFile(QStringLiteral("apng/") + mixed);
        // at points at the type of the second fdAT. Skipping four bytes of type and four of
        // sequence number, then two more, lands inside the image data. Flipping bit 0x10 there
        // makes the stored CRC wrong. The raw bytes are edited here, not the chunk list.
        const qsizetype at = bytes.indexOf("fdAT", bytes.indexOf("fdAT") + 4);
        bytes[at + 4 + 4 + 2] = char(bytes[at + 4 + 4 + 2] ^ 0x10);
        QTest::newRow("a wrong CRC in an fdAT chunk") << bytes << mixed;
    }
}

void TestApngDecoder::brokenAnimationShowsStill()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, file);
    const auto picture = decode(bytes);
    // A broken animation still decodes, but without an animation.
    QVERIFY(picture);
    QVERIFY(!picture->animation);
    const auto still = decode(stillOf(file));
    QVERIFY(still && !still->still.isNull());
    // Its still must match, pixel for pixel, the file with every animation chunk removed.
    QCOMPARE(picture->still.pixels, still->still.pixels);
}

// A zero denominator counts hundredths; 10 ms or less plays at 100 ms.
void TestApngDecoder::delays_data()
{
    // Worked cases: 7/0 takes the zero denominator as 100 and gives 70 ms. 1/0 gives 10 ms and so
    // plays at 100. 1/3 gives 333 ms with the fraction dropped. 65535/1 gives 65535000 ms, which
    // still fits an int.
    QTest::addColumn<int>("numerator");
    QTest::addColumn<int>("denominator");
    QTest::addColumn<int>("delayMs");
    QTest::newRow("7/0") << 7 << 0 << 70;
    QTest::newRow("1/0") << 1 << 0 << 100;
    QTest::newRow("0/0") << 0 << 0 << 100;
    QTest::newRow("0/1000") << 0 << 1000 << 100;
    QTest::newRow("11/1000") << 11 << 1000 << 11;
    QTest::newRow("3/1") << 3 << 1 << 3000;
    QTest::newRow("65535/1") << 65535 << 1 << 65535000;
    QTest::newRow("1/3") << 1 << 3 << 333;
}

void TestApngDecoder::delays()
{
    QFETCH(int, numerator);
    QFETCH(int, denominator);
    QFETCH(int, delayMs);
    const QByteArray bytes = withChunks(QStringLiteral("palette.png"), [&](std::vector<Chunk> &chunks) {
        // Only the second frame's delay is changed, so the first frame must keep its 100 ms.
        QByteArray &frame = chunks[indexOf(chunks, "fcTL", 1)].data;
        put16(frame, DelayNumerator, std::uint16_t(numerator));
        put16(frame, DelayDenominator, std::uint16_t(denominator));
    });
    auto picture = decode(bytes);
    QVERIFY(picture && picture->animation);
    QCOMPARE(picture->animation->advance(), 0);
    QCOMPARE(picture->animation->delayMs(), 100);
    QCOMPARE(picture->animation->advance(), 1);
    QCOMPARE(picture->animation->delayMs(), delayMs);
}

// The first frame's previous state is the empty canvas.
void TestApngDecoder::firstFrameDisposedToPreviousIsCleared()
{
    // Sets the first frame's dispose operation: 2 disposes to the previous state and 1 to the
    // background.
    const auto disposedAs = [](char dispose) {
        return play(withChunks(QStringLiteral("dispose-background-blend-over.png"),
                               [&](std::vector<Chunk> &chunks) { chunks[indexOf(chunks, "fcTL")].data[Dispose] = dispose; }));
    };
    const auto previous = disposedAs(2);
    const auto background = disposedAs(1);
    QCOMPARE(previous.size(), std::size_t(3));
    QCOMPARE(previous.size(), background.size());
    for (std::size_t i = 0; i < previous.size(); ++i)
        QCOMPARE(previous[i].pixels, background[i].pixels);
    // The first two canvases must differ, so the comparisons above are not trivially equal.
    QVERIFY(previous[0].pixels != previous[1].pixels);
}

// Data that libpng cannot inflate from its first byte, behind right CRCs:
// the frame draws nothing and playing goes on.
void TestApngDecoder::corruptFrameDataDrawsNothing()
{
    const QString file = QStringLiteral("dispose-none-blend-source.png");
    const auto good = play(readTestFile(QStringLiteral("apng/") + file));
    const auto corrupt = play(withChunks(file, [](std::vector<Chunk> &chunks) {
        // Everything after the sequence number is overwritten with 0xa5 ^ i, starting at i = 4.
        // The chunk list is rebuilt afterwards, so only the compressed data is wrong.
        QByteArray &data = chunks[indexOf(chunks, "fdAT", 1)].data;
        for (qsizetype i = 4; i < data.size(); ++i)
            data[i] = char(0xa5 ^ i);
    }));
    QCOMPARE(good.size(), std::size_t(4));
    QCOMPARE(corrupt.size(), good.size());
    // Frame 2 draws nothing, so the canvas stays as frame 1 left it.
    QCOMPARE(corrupt[1].pixels, good[1].pixels);
    QCOMPARE(corrupt[2].pixels, good[1].pixels);
    // Without this check, frame 2 might change nothing even in the good file, and the test above
    // would prove nothing.
    QVERIFY(good[2].pixels != good[1].pixels);
    // The last frame still plays and gives the same canvas as in the good file.
    QCOMPARE(corrupt[3].pixels, good[3].pixels);
}

// Only images are decoded and compared, so no GUI application is started.
QTEST_GUILESS_MAIN(TestApngDecoder)
#include "test_apng_decoder.moc"
