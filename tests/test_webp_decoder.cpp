// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The WebP decoder and player: lossy and lossless stills with and without
// alpha, the PNG blend over the box colour, and animations played frame by
// frame with their durations, composed into one canvas and held against
// libwebp's own composition.

#include "card_window/pic_box.h"
#include "card_window/pictures/decoders.h"
#include "card_window/pictures/webp.h"
#include "card_window/pictures/webp_player.h"
#include "tests/decoder_test_support.h"
#include "tests/webp_fixtures.h"

#include <QColor>
#include <QtTest>

#include <webp/demux.h>

using namespace decoder_test;
using webp_fixtures::Compression;

namespace {

// Every channel differs from its neighbours', so a swapped channel or a
// shifted row shows; alpha stays above 0, where lossless keeps every colour.
std::vector<std::uint32_t> pattern(int width, int height, bool withAlpha)
{
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha runs from 1 to 255, never 0: for example, x = 1 and y = 0 give 1 + 50 = 51.
            const std::uint32_t alpha = withAlpha ? std::uint32_t(1 + (x * 50 + y * 90) % 255) : 255;
            // At 7 x 5 the red channel is x * 40 + 7 (7 to 247) and green is y * 60 + 3 (3 to
            // 243), so both stay within a byte; blue mixes x and y and is masked to 8 bits.
            pixels.push_back(alpha << 24 | std::uint32_t(x * 40 + 7) << 16 | std::uint32_t(y * 60 + 3) << 8
                             | std::uint32_t((x * y * 17 + 11) & 0xff));
        }
    }
    return pixels;
}

// Compares all four bytes, alpha included, and returns the largest gap: 0xff807f00 against
// 0xff817e00 gives 1.
int largestChannelDifference(std::uint32_t a, std::uint32_t b)
{
    int largest = 0;
    for (const int shift : {0, 8, 16, 24})
        largest = std::max(largest, std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff)));
    return largest;
}

// Views the fixture's bytes as a span and reads them as an animation, without going through format
// recognition.
pictures::Result<std::shared_ptr<const pictures::WebpAnimation>> decode(const webp_fixtures::Bytes &bytes)
{
    return pictures::readWebpAnimation({bytes.data(), bytes.size()});
}

// The box colour (240, 240, 240), fully opaque; it is the player's background and the colour
// expected pixels are blended over.
constexpr std::uint32_t kBackground = 0xfff0f0f0u;

} // namespace

class TestWebpDecoder : public QObject {
    Q_OBJECT
private slots:
    void decodesStills_data();
    void decodesStills();
    void blendsAlphaOverTheBoxColour();
    void readsAnAnimation();
    void playsFramesInOrderWithTheirDurations();
    void composesOffsetsBlendingAndDisposal();
    void composesAsLibwebpDoes_data();
    void composesAsLibwebpDoes();
};

void TestWebpDecoder::decodesStills_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<QList<quint32>>("pixels");
    QTest::addColumn<int>("tolerance"); // per channel

    // Lossless rows expect every channel exactly, so their tolerance is 0.
    for (const bool alpha : {false, true}) {
        const auto pixels = pattern(7, 5, alpha);
        QTest::addRow("lossless%s", alpha ? " with alpha" : "")
            << toByteArray(webp_fixtures::stillFile(7, 5, pixels, Compression::Lossless)) << 7 << 5 << toList(pixels)
            << 0;
    }
    // Lossy pictures are compared on plain areas: a lossy coder smears
    // colours across edges, and its alpha plane stays lossless.
    for (const bool alpha : {false, true}) {
        // One flat colour over 32 x 16 leaves the lossy coder no edges; alpha 0x80 (128) goes into
        // the lossless alpha plane, and 6 allows for colour drift.
        std::vector<std::uint32_t> pixels(32 * 16, alpha ? 0x80c81e32u : 0xffc81e32u);
        QTest::addRow("lossy%s", alpha ? " with alpha" : "")
            << toByteArray(webp_fixtures::stillFile(32, 16, pixels, Compression::Lossy, 95)) << 32 << 16
            << toList(pixels) << 6;
    }
}

void TestWebpDecoder::decodesStills()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QList<quint32>, pixels);
    QFETCH(int, tolerance);

    // Checks that the bytes are recognised as WebP before the still decoder reads them.
    QCOMPARE(pictures::recognizeFormat(span(bytes)), pictures::PictureFormat::Webp);
    const auto picture = pictures::decodeWebp(span(bytes));
    QVERIFY(picture);
    const pictures::Image &image = *picture;
    QCOMPARE(image.width, width);
    QCOMPARE(image.height, height);
    // Expected pixels are row-major, so i % width and i / width give the coordinates in the
    // failure message.
    for (qsizetype i = 0; i < pixels.size(); ++i) {
        const std::uint32_t actual = image.pixels[std::size_t(i)];
        QVERIFY2(largestChannelDifference(actual, pixels[i]) <= tolerance,
                 qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                .arg(i % width)
                                .arg(i / width)
                                .arg(actual, 8, 16, QChar('0'))
                                .arg(pixels[i], 8, 16, QChar('0'))));
    }
}

// A box draws a WebP with alpha as it draws a PNG: half-transparent pure red
// over (240, 240, 240) becomes (247, 119, 119), a transparent pixel the box colour.
void TestWebpDecoder::blendsAlphaOverTheBoxColour()
{
    const webp_fixtures::Bytes bytes =
        webp_fixtures::stillFile(2, 1, {0x80ff0000u, 0x00000000u}, Compression::Lossless);
    // The box colour goes in as the first field of the options; the result is an opaque still with
    // alpha already resolved.
    const auto picture = pictures::decodePicture({bytes.data(), bytes.size()}, {qRgb(240, 240, 240), 0, 0});
    QVERIFY(picture);
    // Compositing must be Blend, the mode that puts alpha over the box colour as a PNG would.
    QCOMPARE(pictures::compositingOf(picture->format), pictures::Compositing::Blend);
    QCOMPARE(picture->still.pixel(0, 0), qRgb(247, 119, 119));
    QCOMPARE(picture->still.pixel(1, 0), qRgb(240, 240, 240));
}

void TestWebpDecoder::readsAnAnimation()
{
    // A blue 4 x 2 patch at (2, 2) with duration 0, cleared to the background once shown.
    webp_fixtures::Frame cleared = webp_fixtures::solidFrame(2, 2, 4, 2, 0xff0000ffu, 0);
    cleared.disposeToBackground = true;
    // A half-transparent green 6 x 6 at (4, 0) that replaces what lies beneath it instead of
    // blending.
    webp_fixtures::Frame replacing = webp_fixtures::solidFrame(4, 0, 6, 6, 0x8000ff00u, 1230);
    replacing.blend = false;
    const webp_fixtures::Bytes bytes = webp_fixtures::animationFile(
        10, 6, {webp_fixtures::solidFrame(0, 0, 10, 6, 0xffff0000u, 70), cleared, replacing}, 1);
    QVERIFY(!bytes.empty());
    const auto picture = pictures::decodePicture({bytes.data(), bytes.size()}, {});
    QVERIFY(picture);
    QCOMPARE(picture->format, pictures::PictureFormat::Webp);
    // An animated file yields no still, only an animation whose canvas has the file's 10 x 6 size.
    QVERIFY(picture->still.isNull());
    QVERIFY(picture->animation);
    QCOMPARE(picture->animation->canvas().width, 10);
    QCOMPARE(picture->animation->canvas().height, 6);
    const auto webp = pictures::readWebpAnimation({bytes.data(), bytes.size()});
    QVERIFY(webp);
    const auto &frames = (*webp)->frames;
    QCOMPARE(frames.size(), std::size_t(3));
    // Packs each frame's rectangle, duration and three flags into one list, with bools as 0 or 1,
    // so a single comparison covers them all.
    const auto described = [](const pictures::WebpFrame &frame) {
        return QList<int>{frame.area.left, frame.area.top, frame.area.width, frame.area.height, frame.duration,
                          frame.disposeToBackground, frame.blend, frame.hasAlpha};
    };
    QCOMPARE(described(frames[0]), (QList<int>{0, 0, 10, 6, 70, 0, 1, 0}));
    // The stored duration of 0 comes back unchanged; only the player raises short durations.
    QCOMPARE(described(frames[1]), (QList<int>{2, 2, 4, 2, 0, 1, 1, 0}));
    // Only this frame reports alpha, because only its colour has alpha below 255.
    QCOMPARE(described(frames[2]), (QList<int>{4, 0, 6, 6, 1230, 0, 0, 1}));
}

// Each advance shows the next frame and names it, for ever, whatever loop
// count the file asks for; durations of 10 ms or less stay 100 ms, as in a
// web browser.
void TestWebpDecoder::playsFramesInOrderWithTheirDurations()
{
    const std::vector<std::uint32_t> colours = {0xffff0000u, 0xff00ff00u, 0xff0000ffu, 0xffffff00u, 0xff00ffffu,
                                                0xffff00ffu};
    // 0 and 10 are at or under the 10 ms threshold and become 100 ms; 11 sits just above it and is
    // kept.
    const std::vector<int> durations = {120, 0, 40, 1000, 10, 11};
    std::vector<webp_fixtures::Frame> frames;
    for (std::size_t i = 0; i < colours.size(); ++i)
        frames.push_back(webp_fixtures::solidFrame(0, 0, 4, 4, colours[i], durations[i]));
    // The file asks for one loop, yet the 15 steps below wrap twice, reaching frame 2 on the third
    // pass.
    const webp_fixtures::Bytes bytes = webp_fixtures::animationFile(4, 4, frames, 1);
    const auto picture = decode(bytes);
    QVERIFY(picture);
    auto player = pictures::WebpPlayer::create(*picture, kBackground);
    QVERIFY(player);

    const std::vector<int> expectedDelays = {120, 100, 40, 1000, 100, 11};
    for (int step = 0; step < 15; ++step) {
        const int frame = player->advance();
        QCOMPARE(frame, step % 6);
        QCOMPARE(player->delayMs(), expectedDelays[std::size_t(frame)]);
        // Every frame covers the whole 4 x 4 canvas, so pixel (3, 3) shows that frame's colour
        // alone.
        QCOMPARE(player->canvas().pixel(3, 3), colours[std::size_t(frame)]);
    }
}

// A frame covers only its rectangle, alpha blends onto what lies beneath
// unless the frame replaces it, and a frame disposed to the background
// leaves the box colour, as does transparency anywhere.
void TestWebpDecoder::composesOffsetsBlendingAndDisposal()
{
    // Red at alpha 128 over x 2-5, y 2-5, blended onto the green of frame 0.
    webp_fixtures::Frame halfRed = webp_fixtures::solidFrame(2, 2, 4, 4, 0x80ff0000u, 100);
    webp_fixtures::Frame replacing = halfRed;
    // Moved to x 4-7, so it overlaps the blended square only in columns 4 and 5.
    replacing.left = 4;
    replacing.blend = false;
    // Disposed to the background after it is shown, so frame 4 already sees the box colour at (0,
    // 0).
    webp_fixtures::Frame blue = webp_fixtures::solidFrame(0, 0, 2, 2, 0xff0000ffu, 100);
    blue.disposeToBackground = true;
    const std::vector<webp_fixtures::Frame> frames = {
        webp_fixtures::solidFrame(0, 0, 8, 8, 0xff00ff00u, 100), halfRed, replacing, blue,
        webp_fixtures::solidFrame(6, 6, 2, 2, 0xffffffffu, 100)};
    // The default loop count of 0; the wrap to frame 0 is checked below.
    const webp_fixtures::Bytes bytes = webp_fixtures::animationFile(8, 8, frames);
    const auto picture = decode(bytes);
    QVERIFY(picture);
    auto player = pictures::WebpPlayer::create(*picture, kBackground);
    QVERIFY(player);
    const auto at = [&](int x, int y) { return player->canvas().pixel(x, y); };

    QCOMPARE(player->advance(), 0);
    QCOMPARE(at(0, 0), 0xff00ff00u);
    QCOMPARE(player->advance(), 1);
    const std::uint32_t redOverGreen = at(3, 3);
    // Red 255 * 128 / 255 = 128 and green 255 * 127 / 255 = 127 give 0xff807f00; rounding may move
    // a channel by up to 2.
    QVERIFY2(largestChannelDifference(redOverGreen, 0xff807f00u) <= 2, qPrintable(QString::number(redOverGreen, 16)));
    // (1, 1) lies outside the red square and keeps frame 0's green.
    QCOMPARE(at(1, 1), 0xff00ff00u);
    QCOMPARE(player->advance(), 2);
    // Replaced, not blended: half-transparent red over the box colour.
    QCOMPARE(at(7, 3), pictures::blendOverBackground(0x80ff0000u, kBackground));
    // (3, 3) lies left of column 4, so the replacing frame does not touch it.
    QCOMPARE(at(3, 3), redOverGreen);
    QCOMPARE(player->advance(), 3);
    QCOMPARE(at(0, 0), 0xff0000ffu);
    QCOMPARE(player->advance(), 4);
    // Blue was disposed before frame 4 was drawn, and frame 4 covers only (6, 6)-(7, 7), so (0, 0)
    // shows the box colour.
    QCOMPARE(at(0, 0), kBackground);
    QCOMPARE(at(7, 7), 0xffffffffu);
    // On wrapping, frame 0 repaints the whole canvas, so (7, 3), which held replaced red, is green
    // again.
    QCOMPARE(player->advance(), 0);
    QCOMPARE(at(0, 0), 0xff00ff00u);
    QCOMPARE(at(7, 3), 0xff00ff00u);
}

void TestWebpDecoder::composesAsLibwebpDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");

    using webp_fixtures::Frame;
    // Builds a patterned frame whose colours are varied by a seed, so stacked frames differ
    // everywhere.
    const auto frame = [](int left, int top, int width, int height, bool alpha, bool blend, bool dispose,
                          Compression compression, std::uint32_t seed) {
        Frame made;
        made.left = left;
        made.top = top;
        made.width = width;
        made.height = height;
        made.pixels = pattern(width, height, alpha);
        for (std::uint32_t &pixel : made.pixels)
            pixel ^= seed & 0x00ffffffu;
        made.blend = blend;
        made.disposeToBackground = dispose;
        made.compression = compression;
        return made;
    };
    // Every case uses a 12 x 10 canvas with the default loop count and frame duration.
    const auto add = [](const char *name, const std::vector<Frame> &frames) {
        const webp_fixtures::Bytes bytes = webp_fixtures::animationFile(12, 10, frames);
        QTest::newRow(name) << QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    };
    add("alpha blended onto alpha",
        {frame(0, 0, 12, 10, true, true, false, Compression::Lossless, 0x123456),
         frame(2, 2, 8, 6, true, true, false, Compression::Lossless, 0x654321),
         frame(4, 0, 6, 10, true, true, false, Compression::Lossless, 0xabcdef)});
    add("alpha blended onto opaque",
        {frame(0, 0, 12, 10, false, true, false, Compression::Lossless, 0x123456),
         frame(2, 2, 8, 6, true, true, false, Compression::Lossless, 0x654321),
         frame(0, 4, 12, 6, true, true, false, Compression::Lossy, 0x0f0f0f)});
    add("replacing and disposing",
        {frame(0, 0, 12, 10, true, true, true, Compression::Lossless, 0x123456),
         frame(2, 2, 8, 6, true, false, true, Compression::Lossless, 0x654321),
         frame(4, 4, 8, 6, true, true, false, Compression::Lossless, 0xabcdef),
         frame(0, 0, 6, 6, true, false, false, Compression::Lossy, 0x0f0f0f)});
    // The first frame covers only part of the canvas and is disposed, so later frames blend onto
    // background and onto the second frame's leftovers.
    add("disposed first frame, blended frames after it",
        {frame(2, 2, 6, 6, true, true, true, Compression::Lossless, 0x123456),
         frame(0, 0, 12, 4, true, true, true, Compression::Lossless, 0x654321),
         frame(4, 2, 8, 8, true, true, false, Compression::Lossy, 0xabcdef)});
}

// libwebp's own animation decoder as the reference: its canvas, transparent
// where nothing was drawn, put over the background as a box shows it. Where
// a frame blends onto pixels a frame before it blended, our two roundings
// come one after the other instead of at once, so a channel may differ by 1.
void TestWebpDecoder::composesAsLibwebpDoes()
{
    QFETCH(QByteArray, bytes);

    // The QByteArray is copied into a byte vector so the same bytes feed both decoders.
    const auto picture = decode({bytes.begin(), bytes.end()});
    QVERIFY(picture);
    auto player = pictures::WebpPlayer::create(*picture, kBackground);
    QVERIFY(player);

    WebPAnimDecoderOptions options;
    QVERIFY(WebPAnimDecoderOptionsInit(&options));
    // BGRA puts the bytes in memory as B, G, R, A; the expression below rebuilds 0xAARRGGBB from
    // them.
    options.color_mode = MODE_BGRA;
    const WebPData data{reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
    // The unique_ptr frees the reference decoder through WebPAnimDecoderDelete whichever check
    // fails first.
    const std::unique_ptr<WebPAnimDecoder, decltype(&WebPAnimDecoderDelete)> reference(
        WebPAnimDecoderNew(&data, &options), WebPAnimDecoderDelete);
    QVERIFY(reference);
    // Frame count comes from our decode; libwebp must yield a composed canvas for each of them.
    const std::size_t frames = (*picture)->frames.size();
    for (std::size_t frame = 0; frame < frames; ++frame) {
        std::uint8_t *composed = nullptr;
        int timestamp = 0;
        QVERIFY(WebPAnimDecoderGetNext(reference.get(), &composed, &timestamp));
        QCOMPARE(player->advance(), int(frame));
        const pictures::Image &canvas = player->canvas();
        // Walks our canvas and reads libwebp's buffer at 4 bytes per pixel, the two being the same
        // size.
        for (std::size_t i = 0; i < canvas.pixels.size(); ++i) {
            const std::uint8_t *bgra = composed + 4 * i;
            // libwebp's canvas can be transparent, so it is blended over the box colour before
            // comparing, as a box would show it.
            const std::uint32_t expected = pictures::blendOverBackground(
                std::uint32_t(bgra[3]) << 24 | std::uint32_t(bgra[2]) << 16 | std::uint32_t(bgra[1]) << 8 | bgra[0],
                kBackground);
            QVERIFY2(largestChannelDifference(canvas.pixels[i], expected) <= 1,
                     qPrintable(QStringLiteral("frame %1, pixel %2: %3, libwebp %4")
                                    .arg(frame)
                                    .arg(i)
                                    .arg(canvas.pixels[i], 8, 16)
                                    .arg(expected, 8, 16)));
        }
    }
}

// Runs the tests without a GUI application, since no window is opened.
QTEST_GUILESS_MAIN(TestWebpDecoder)
#include "test_webp_decoder.moc"
