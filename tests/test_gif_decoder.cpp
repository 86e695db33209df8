// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/gif.h"
#include "card_window/pictures/gif_player.h"
#include "tests/gif_fixtures.h"

#include <QtTest>

using namespace gif_fixtures;
using gif_writer::ControlBlock;
using gif_writer::Frame;
using gif_writer::Gif;
using Pixels = QList<quint32>;

namespace {

// Decoded pixels carry full alpha, so each fixture colour is ORed with 0xff000000 before it is
// compared; the one-letter names keep the expected rows short.
constexpr quint32 kOpaque = 0xff000000u;
constexpr quint32 R = kOpaque | kRed;
constexpr quint32 G = kOpaque | kGreen;
constexpr quint32 B = kOpaque | kBlue;
constexpr quint32 W = kOpaque | kWhite;
constexpr quint32 K = kOpaque | kBlack;
// Passed as the first option of decodePicture; canvases of animations start filled with it, which
// is why X appears where no frame has drawn yet.
constexpr quint32 kBox = 0xff'f0f0f0u; // the picture box background in these tests
constexpr quint32 X = kBox;

// The view points into the QByteArray's own storage, so each caller keeps that array alive for as
// long as the decoder reads it.
pictures::Bytes spanOf(const QByteArray &bytes)
{
    return {reinterpret_cast<const std::uint8_t *>(bytes.constData()), std::size_t(bytes.size())};
}

Pixels pixelsOf(const pictures::Image &image)
{
    return Pixels(image.pixels.begin(), image.pixels.end());
}

// Composes one pass of the animation and returns the canvas after each frame.
QList<Pixels> playOnce(const QByteArray &bytes)
{
    // The parse is used only for its frame count; decodePicture builds the player that is actually
    // stepped.
    const auto gif = pictures::readGif(spanOf(bytes));
    auto picture = pictures::decodePicture(spanOf(bytes), {kBox, 0, 0});
    // A still, a refused file or a missing animation gives an empty list, which fails any
    // comparison with a non-empty expectation.
    if (!gif || !picture || !picture->animation)
        return {};
    QList<Pixels> canvases;
    // One advance per frame is exactly one pass; each canvas is copied, because the next advance
    // draws over the same canvas.
    for (std::size_t i = 0; i < gif->frames.size(); ++i) {
        picture->animation->advance();
        canvases.append(pixelsOf(picture->animation->canvas()));
    }
    return canvases;
}

// Patches one byte of a GIF built by gif_writer.
QByteArray withByte(QByteArray bytes, qsizetype offset, char value)
{
    // Offsets come from gif_writer's fixed layout, listed in hostileInput_data; the copy leaves
    // the caller's fixture untouched.
    bytes[offset] = value;
    return bytes;
}

} // namespace

// Qt Test runs each private slot as a test; a slot with a _data twin runs once per row that the
// twin adds with QTest::newRow.
class TestGifDecoder : public QObject {
    Q_OBJECT
private slots:
    void stillPicture_data();
    void stillPicture();
    void animationIsNotAStill();
    void composedCanvases_data();
    void composedCanvases();
    void loopRestoresUnderTheLastFrame();
    void frameDelays_data();
    void frameDelays();
    void endOfFrames_data();
    void endOfFrames();
    void hostileInput_data();
    void hostileInput();
    void roundTripThroughQt();
};

void TestGifDecoder::stillPicture_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("width");
    QTest::addColumn<Pixels>("expected");

    // bytesOf takes screen width and height, global palette, background index, frames, and whether
    // a trailer ends the file; one image followed by the trailer is decoded as a still, without
    // transparency or offset.
    QTest::newRow("solid") << bytesOf({2, 2, {kRed, kGreen}, 0, {frameAt(0, 0, 2, 2, {0, 1, 1, 0})}, true})
                           << 2 << Pixels{R, G, G, R};
    // A still shows index 1 as its stored green even though the control block marks index 1
    // transparent.
    QTest::newRow("transparent index shows its stored colour")
        << bytesOf({2, 1, {kRed, kGreen}, 0, {frameAt(0, 0, 2, 1, {0, 1}, ControlBlock{0, true, 1, 0})}, true})
        << 2 << Pixels{R, G};

    // Indices are given in display order; gif_writer stores them interlaced, so the expected rows
    // only match if the decoder puts each pass back in place.
    Frame interlaced = frameAt(0, 0, 1, 9, {0, 1, 2, 3, 0, 1, 2, 3, 0});
    interlaced.interlaced = true;
    QTest::newRow("interlaced rows land in place")
        << bytesOf({1, 9, {kRed, kGreen, kBlue, kWhite}, 0, {interlaced}, true}) << 1
        << Pixels{R, G, B, W, R, G, B, W, R};

    Frame local = frameAt(0, 0, 2, 1, {0, 1});
    local.localPalette = {kBlue, kWhite};
    QTest::newRow("local table over the global one")
        << bytesOf({2, 1, {kRed, kGreen}, 0, {local}, true}) << 2 << Pixels{B, W};
    QTest::newRow("no table at all is black") << bytesOf({2, 1, {}, 0, {frameAt(0, 0, 2, 1, {0, 1})}, true})
                                              << 2 << Pixels{K, K};
    // A still picture ignores the offset of its image.
    QTest::newRow("offset frame sits at the top-left, the rest shows the screen background")
        << bytesOf({3, 2, {kRed, kGreen, kBlue}, 2, {frameAt(1, 1, 1, 1, {0})}, true}) << 3
        << Pixels{R, B, B, B, B, B};
    // The 3x3 frame is drawn from the top-left and clipped to 2x2: row 0 keeps indices 0,1 (R,G),
    // row 1 keeps 1,0 from {1,0,2} (G,R).
    QTest::newRow("frame larger than the screen is clipped")
        << bytesOf({2, 2, {kRed, kGreen, kBlue}, 2, {frameAt(1, 1, 3, 3, {0, 1, 2, 1, 0, 2, 2, 2, 2})}, true}) << 2
        << Pixels{R, G, G, R};
    QTest::newRow("index past the table is black")
        << bytesOf({3, 1, {kRed, kGreen, kBlue}, 0, {frameAt(0, 0, 3, 1, {0, 3, 2})}, true}) << 3
        << Pixels{R, K, B};
    // Four pixels are declared but only three indices are stored, so the fourth keeps background
    // index 2, blue.
    QTest::newRow("early end of data leaves the rest undrawn")
        << bytesOf({2, 2, {kRed, kGreen, kBlue}, 2, {frameAt(0, 0, 2, 2, {0, 1, 0})}, true}) << 2
        << Pixels{R, G, R, B};
    QTest::newRow("zero-size frame draws nothing")
        << bytesOf({2, 1, {kRed, kGreen}, 1, {frameAt(0, 0, 0, 1, {})}, true}) << 2 << Pixels{G, G};
    // Even an offset of 5 on a 2-wide screen is ignored for a still: R at the left, and the
    // background index 1 gives G on the right.
    QTest::newRow("frame placed past the screen still shows")
        << bytesOf({2, 1, {kRed, kGreen}, 1, {frameAt(5, 0, 1, 1, {0})}, true}) << 2 << Pixels{R, G};
    QTest::newRow("data ends after the image, without a trailer")
        << bytesOf({2, 1, {kRed, kGreen}, 0, {frameAt(0, 0, 2, 1, {1, 0})}, false}) << 2 << Pixels{G, R};
}

void TestGifDecoder::stillPicture()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(Pixels, expected);

    // Default options give no box colour; a still does not need one.
    const auto picture = pictures::decodePicture(spanOf(bytes), {});
    QVERIFY(picture);
    QCOMPARE(picture->format, pictures::PictureFormat::Gif);
    QVERIFY(!picture->animation);
    QCOMPARE(picture->still.width, width);
    QCOMPARE(pixelsOf(picture->still), expected);
}

void TestGifDecoder::animationIsNotAStill()
{
    // Several frames make an animation, so the still stays null and the player's canvas has the
    // screen's width.
    const QByteArray bytes = colourCycle(3, 10);
    const auto picture = pictures::decodePicture(spanOf(bytes), {});
    QVERIFY(picture);
    QVERIFY(picture->still.isNull());
    QVERIFY(picture->animation);
    QCOMPARE(picture->animation->canvas().width, 2);
    const auto gif = pictures::readGif(spanOf(bytes));
    QCOMPARE(gif->frames.size(), std::size_t(3));
}

void TestGifDecoder::composedCanvases_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<Pixels>>("canvases");

    // Screen 2x1; frame 1 fills it with red, frame 2 draws green on the left
    // pixel with the disposal under test, frame 3 draws blue on the right one.
    const auto disposalCase = [](int disposal) {
        return bytesOf({2, 1, {kRed, kGreen, kBlue}, 0,
                        {frameAt(0, 0, 2, 1, {0, 0}), frameAt(0, 0, 1, 1, {1}, ControlBlock{disposal, false, 0, 0}),
                         frameAt(1, 0, 1, 1, {2})},
                        true});
    };
    // Disposals 0 and 1 leave frame 2's green in place when frame 3 draws blue on the right.
    QTest::newRow("disposal 0 keeps the frame") << disposalCase(0) << QList<Pixels>{{R, R}, {G, R}, {G, B}};
    QTest::newRow("disposal 1 keeps the frame") << disposalCase(1) << QList<Pixels>{{R, R}, {G, R}, {G, B}};
    // Both 2 and 3 put the covered pixel back to its state before frame 2 (R), not to the box
    // colour; frame 3 then draws B.
    QTest::newRow("disposal 2 restores what was under it")
        << disposalCase(2) << QList<Pixels>{{R, R}, {G, R}, {R, B}};
    QTest::newRow("disposal 3 restores what was under it")
        << disposalCase(3) << QList<Pixels>{{R, R}, {G, R}, {R, B}};
    QTest::newRow("undefined disposal 5 keeps the frame") << disposalCase(5) << QList<Pixels>{{R, R}, {G, R}, {G, B}};

    // In an animation offsets are honoured, unlike a still: frame 1 draws R at x=1 and frame 2
    // draws G at x=2, over X.
    QTest::newRow("canvas starts with the box colour")
        << bytesOf({3, 1, {kRed, kGreen}, 0, {frameAt(1, 0, 1, 1, {0}), frameAt(2, 0, 1, 1, {1})}, true})
        << QList<Pixels>{{X, R, X}, {X, R, G}};

    // Index 0 is transparent; index 2 has the same colour, so it is too.
    QTest::newRow("transparency is by colour")
        << bytesOf({3, 1, {kRed, kGreen, kRed}, 0,
                    {frameAt(0, 0, 3, 1, {1, 1, 1}), frameAt(0, 0, 3, 1, {0, 2, 1}, ControlBlock{0, true, 0, 0})},
                    true})
        << QList<Pixels>{{G, G, G}, {G, G, G}};
    // Index 0 is transparent in frame 1, so the box colour shows through at the left until frame 2
    // covers it with G.
    QTest::newRow("transparent first frame shows the box colour")
        << bytesOf({2, 1, {kRed, kGreen}, 0,
                    {frameAt(0, 0, 2, 1, {0, 1}, ControlBlock{0, true, 0, 0}), frameAt(0, 0, 1, 1, {1})}, true})
        << QList<Pixels>{{X, G}, {G, G}};
    // Anything but the trailer after the only image makes it an animation of
    // one frame: drawn at its offset over the box colour, with transparency.
    const QByteArray onlyImage =
        bytesOf({3, 1, {kRed, kGreen}, 0, {frameAt(1, 0, 2, 1, {0, 1}, ControlBlock{0, true, 0, 0})}, false});
    // Without the trailer the single image plays as one frame at offset 1: index 0 is transparent
    // and shows X, index 1 draws G, and pixel 0 was never drawn.
    QTest::newRow("comment after the only image") << onlyImage + QByteArray("\x21\xfe\x02hi\x00\x3b", 7)
                                                  << QList<Pixels>{{X, X, G}};
    QTest::newRow("zero byte after the only image") << onlyImage + QByteArray(1, '\0') << QList<Pixels>{{X, X, G}};
    // Index 3 has no colour, so only index 3 is skipped; index 0 (red) still draws, giving G,R.
    QTest::newRow("transparent index past the table is only that index")
        << bytesOf({2, 1, {kRed, kGreen}, 0,
                    {frameAt(0, 0, 2, 1, {1, 1}), frameAt(0, 0, 2, 1, {3, 0}, ControlBlock{0, true, 3, 0})}, true})
        << QList<Pixels>{{G, G}, {G, R}};

    // Frame 2 has no control block: it inherits transparency (index 0) but
    // not disposal 3, so frame 3 does not restore under it (that would give X, X).
    QTest::newRow("frame without control block inherits transparency, not disposal")
        << bytesOf({2, 1, {kRed, kGreen, kBlue}, 0,
                    {frameAt(0, 0, 2, 1, {1, 1}, ControlBlock{3, true, 0, 0}), frameAt(0, 0, 2, 1, {0, 2}),
                     frameAt(1, 0, 1, 1, {0})},
                    true})
        << QList<Pixels>{{G, G}, {X, B}, {X, B}};
    // Frame 2 covers rows 1 and 2 and has disposal 2, so frame 3 first puts those rows back to R
    // and then draws G at row 0; this checks that the restore uses the frame's offset, not its
    // interlaced row order.
    QTest::newRow("interlaced frame with a restore")
        << bytesOf({1, 3, {kRed, kGreen}, 0,
                    {frameAt(0, 0, 1, 3, {0, 0, 0}), [] {
                         Frame frame = frameAt(0, 1, 1, 2, {1, 1}, ControlBlock{2, false, 0, 0});
                         frame.interlaced = true;
                         return frame;
                     }(),
                     frameAt(0, 0, 1, 1, {1})},
                    true})
        << QList<Pixels>{{R, R, R}, {R, G, G}, {G, R, R}};
}

void TestGifDecoder::composedCanvases()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<Pixels>, canvases);
    // Compares every canvas of one pass at once; the row's name shows which disposal or
    // transparency rule broke.
    QCOMPARE(playOnce(bytes), canvases);
}

// After the last frame comes the first again, on the same canvas: the last
// frame's restore happens first, nothing is cleared.
void TestGifDecoder::loopRestoresUnderTheLastFrame()
{
    // Frame 3 draws B over frame 1's pixel with disposal 3. When the loop starts again, that pixel
    // is put back to R first and frame 1 then draws R over it; X never returns.
    const QByteArray bytes = bytesOf(
        {2, 1, {kRed, kGreen, kBlue}, 0,
         {frameAt(0, 0, 1, 1, {0}), frameAt(1, 0, 1, 1, {1}), frameAt(0, 0, 1, 1, {2}, ControlBlock{3, false, 0, 0})},
         true});
    auto picture = pictures::decodePicture(spanOf(bytes), {kBox, 0, 0});
    QVERIFY(picture && picture->animation);
    auto &player = picture->animation;
    QList<int> order;
    QList<Pixels> canvases;
    for (int i = 0; i < 5; ++i) {
        // advance returns the index of the frame it has just drawn, so the list records the
        // playing order across the wrap.
        order.append(player->advance());
        canvases.append(pixelsOf(player->canvas()));
    }
    QCOMPARE(order, (QList<int>{0, 1, 2, 0, 1}));
    QCOMPARE(canvases, (QList<Pixels>{{R, X}, {R, G}, {B, G}, {R, G}, {R, G}}));
}

void TestGifDecoder::frameDelays_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("delaysMs");

    // Control-block delays are in hundredths of a second: 7 gives 70 ms and 250 gives 2500 ms.
    QTest::newRow("own delays") << bytesOf({1, 1, {kRed}, 0,
                                            {frameAt(0, 0, 1, 1, {0}, ControlBlock{0, false, 0, 7}),
                                             frameAt(0, 0, 1, 1, {0}, ControlBlock{0, false, 0, 250})},
                                            true})
                                << QList<int>{70, 2500};
    // A delay of 0 and a frame with no control block both read as 50 ms.
    QTest::newRow("zero and none are 50 ms")
        << bytesOf({1, 1, {kRed}, 0, {frameAt(0, 0, 1, 1, {0}), frameAt(0, 0, 1, 1, {0}, ControlBlock{})}, true})
        << QList<int>{50, 50};
    // Frames without a block reuse the latest block's delay: 3, inherited 3, 9, inherited 9 give
    // 30, 30, 90, 90 ms.
    QTest::newRow("inherited from the latest control block")
        << bytesOf({1, 1, {kRed}, 0,
                    {frameAt(0, 0, 1, 1, {0}, ControlBlock{0, false, 0, 3}), frameAt(0, 0, 1, 1, {0}),
                     frameAt(0, 0, 1, 1, {0}, ControlBlock{0, false, 0, 9}), frameAt(0, 0, 1, 1, {0})},
                    true})
        << QList<int>{30, 30, 90, 90};
}

void TestGifDecoder::frameDelays()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<int>, delaysMs);
    const auto gif = pictures::readGif(spanOf(bytes));
    QVERIFY(gif);
    QList<int> actual;
    for (const auto &frame : gif->frames)
        actual.append(pictures::gifFrameDelayMs(frame));
    QCOMPARE(actual, delaysMs);
}

// Where the list of frames ends, and which blocks are passed over on the way.
void TestGifDecoder::endOfFrames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("frames");

    const QByteArray twoFrames = colourCycle(2, 0, 1);
    // The file without its final byte (the trailer); the rows below append what should follow the
    // second frame.
    const QByteArray head = twoFrames.left(twoFrames.size() - 1);
    QTest::newRow("trailer") << twoFrames << 2;
    // The tail from offset 25 holds frames again, as the count of 4 in the last row shows; here a
    // zero byte stops the list first, so it stays at 2.
    QTest::newRow("zero byte where a block should begin") << head + QByteArray("\x00", 1) + twoFrames.mid(13 + 12) << 2;
    QTest::newRow("unknown block") << head + "\x42" << 2;
    QTest::newRow("data ends without a trailer") << head << 2;
    // Each extension block is passed over by its sub-block lengths, so the frames in the appended
    // tail are reached and counted: 2 + 2 = 4.
    QTest::newRow("comment, plain text and application blocks are skipped")
        << head + QByteArray("\x21\xfe\x03" "abc\x00", 6)
               + QByteArray("\x21\x01\x0c" "0123456789ab\x01x\x00", 18)
               + QByteArray("\x21\xff\x0b" "NETSCAPE2.0\x03\x01\x01\x00\x00", 19) + twoFrames.mid(13 + 12)
        << 4;
}

void TestGifDecoder::endOfFrames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, frames);
    const auto gif = pictures::readGif(spanOf(bytes));
    QVERIFY(gif);
    QCOMPARE(int(gif->frames.size()), frames);
}

void TestGifDecoder::hostileInput_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("picture");

    const QByteArray still = bytesOf({1, 1, {kRed, kGreen}, 0, {frameAt(0, 0, 1, 1, {1})}, true});
    // Offsets in gif_writer's output: screen size at 6, global table at 13,
    // descriptor at 19 with its size at 24, code size at 29.
    QTest::newRow("13 bytes") << still.left(13) << false;
    QTest::newRow("global table cut short") << still.left(17) << false;
    QTest::newRow("header only, no image") << still.left(19) + "\x3b" << false;
    // The width's low byte set to 0 makes the screen 0 wide, which is refused.
    QTest::newRow("screen 0 wide") << withByte(still, 6, 0) << false;
    QTest::newRow("screen 65535 x 65535") << withByte(withByte(withByte(withByte(still, 6, -1), 7, -1), 8, -1), 9, -1)
                                          << false;
    // Bytes 0x01 and 0x40 at offsets 6 and 7 read little-endian as 0x4001 = 16385, one past a
    // width of 16384, and are refused.
    QTest::newRow("screen 16385 wide") << withByte(withByte(still, 6, 0x01), 7, 0x40) << false;
    // Refused, although the screen would clip a frame this large.
    QTest::newRow("frame 65535 x 65535 on a 1x1 screen")
        << withByte(withByte(withByte(withByte(still, 24, -1), 25, -1), 26, -1), 27, -1) << false;
    // Code sizes out of range still give a picture; only whether decoding returns a value is
    // checked.
    QTest::newRow("LZW code size 0") << withByte(still, 29, 0) << true;
    QTest::newRow("LZW code size 12") << withByte(still, 29, 12) << true;
    QTest::newRow("LZW code size 255") << withByte(still, 29, char(255)) << true;

    // 4 frames of 8192 x 8192 declared, with no pixel data: frames are
    // decoded as they are drawn, onto the 1 x 1 canvas, so they cost nothing.
    QByteArray huge = still.left(19);
    for (int i = 0; i < 4; ++i)
        huge += QByteArray("\x2c\0\0\0\0\0\x20\0\x20\0\x02\x01\x05\x00", 14);
    QTest::newRow("large frames without data") << huge + "\x3b" << true;

    // Clear, literal 1, then code 7 where 6 is the next free slot.
    QByteArray corrupt = bytesOf({2, 1, {kRed, kGreen}, 0, {frameAt(0, 0, 2, 1, {1, 1})}, true});
    QTest::newRow("code past the next free slot") << withByte(withByte(corrupt, 31, char(0xcc)), 32, 1) << true;

    // 16384 x 4096 frame whose data is nothing but clear codes.
    QByteArray clears = still.left(19) + QByteArray("\x2c\0\0\0\0\0\x40\0\x10\0\x02", 11);
    // 200 sub-blocks of 255 bytes each, 51000 data bytes in all, for a 16384 x 4096 frame; the
    // decode must still end with a picture.
    for (int i = 0; i < 200; ++i)
        clears += QByteArray("\xff", 1) + QByteArray(255, char(0x24)).replace(char(0x24), char(0x92));
    QTest::newRow("endless clear codes") << clears + QByteArray("\x00\x3b", 2) << true;
}

void TestGifDecoder::hostileInput()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, picture);
    // Only whether a picture comes back is checked, never its pixels.
    QCOMPARE(pictures::decodePicture(spanOf(bytes), {}).has_value(), picture);
}

// gif_writer's output is read the same by Qt's own reader, so the fixtures
// above are real GIFs and not just what this decoder expects.
void TestGifDecoder::roundTripThroughQt()
{
    // Index (i*7 + i/64) % 16 mixes neighbours and rows; for example i = 65 gives (455 + 1) % 16 =
    // 8.
    std::vector<std::uint8_t> indices(64 * 48);
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = std::uint8_t((i * 7 + i / 64) % 16);
    std::vector<std::uint32_t> palette;
    // The largest entry, 15 * 0x0f0a05 = 0xe1964b, stays below 0x1000000, so no colour spills into
    // the alpha byte.
    for (std::uint32_t i = 0; i < 16; ++i)
        palette.push_back(i * 0x0f0a05u);
    const QByteArray bytes = bytesOf({64, 48, palette, 0, {frameAt(0, 0, 64, 48, indices)}, true});

    // Converted to ARGB32 so its layout matches the decoder's pixel words, which are wrapped
    // directly at 370.
    QImage reference = QImage::fromData(bytes, "GIF").convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!reference.isNull());
    const auto picture = pictures::decodePicture(spanOf(bytes), {});
    QVERIFY(picture);
    // The QImage wraps the still's buffer without copying, so picture must outlive ours; both live
    // until the end of this function.
    const QImage ours(reinterpret_cast<const uchar *>(picture->still.pixels.data()), 64, 48, QImage::Format_ARGB32);
    QCOMPARE(ours, reference);
}

QTEST_GUILESS_MAIN(TestGifDecoder)
#include "test_gif_decoder.moc"
