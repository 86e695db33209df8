// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The icon and cursor decoder: the entry choice rule with the
// two classic choices, every bit depth with its AND mask, 32-bit alpha, PNG
// entries, cursors, and the files it refuses.

#include "card_window/pictures/decoders.h"
#include "tests/decoder_test_support.h"

#include <QBuffer>
#include <QImageReader>
#include <QtTest>

using namespace decoder_test;
using still_fixtures::Dib;
using still_fixtures::IconEntry;

namespace {

// A picture of one colour family per entry, so that the chosen one is known
// by its pixels: seed picks the family.
Dib entryDib(int bits, int width, int height, std::uint32_t seed)
{
    Dib dib;
    dib.bits = bits;
    dib.width = width;
    dib.height = height;
    // Depths up to 8 are palette-indexed: the table gets 1 << bits entries (2 for 1 bit, 16 for 4
    // bits, 256 for 8 bits), and the seed moves both the table colours and the indices, so entries
    // built with different seeds differ in every pixel.
    if (bits <= 8) {
        const std::size_t colours = std::size_t(1) << std::min(bits, 8);
        for (std::size_t i = 0; i < colours; ++i)
            dib.palette.push_back((seed * 0x3b0000u + std::uint32_t(i) * 0x010305u) & 0xffffffu);
        // An 8-bit entry leaves colorsUsed at 0, so the table size must come from the depth; lower
        // depths state their count outright, so both readings of the field get exercised.
        dib.colorsUsed = bits == 8 ? 0 : std::uint32_t(colours);
        // Each index is (x + 2y + seed) mod colours. For example, at 4 bits with seed 1, pixel (3,
        // 2) gets (3 + 4 + 1) % 16 = 8. Neighbouring rows therefore never repeat, and a row read
        // at the wrong offset shows.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                dib.pixels.push_back(std::uint32_t(x + 2 * y + int(seed)) % colours);
    } else {
        // Direct colour: green and blue vary with x and y, while seed times 0x3b0000 lands in the
        // top byte after masking. For example, seed 1 gives red 0x3b at (0, 0), which tells the
        // entries apart.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const std::uint32_t rgb = (seed * 0x3b0000u + std::uint32_t(x) * 0x0701u + std::uint32_t(y) * 0x0b) & 0xffffffu;
                // The 32-bit alpha ramp runs from 0 at the left edge to 255 at the right, and
                // other depths leave the top byte 0. For example, width 13 gives x = 6 an alpha of
                // 6 * 255 / 12 = 127. std::max keeps the divisor at 1 for a width of 1, where the
                // single pixel gets alpha 0.
                const std::uint32_t alpha = bits == 32 ? std::uint32_t(x * 255 / std::max(1, width - 1)) : 0;
                dib.pixels.push_back(alpha << 24 | rgb);
            }
    }
    return dib;
}

// A mask with a transparent border one pixel wide and a transparent diagonal.
std::vector<bool> borderMask(int width, int height)
{
    // True marks a transparent pixel. The mask is laid out row by row from the top in the same
    // order entryDib pushes pixels, so index i of the mask matches index i of dib.pixels.
    std::vector<bool> mask;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            mask.push_back(x == 0 || y == 0 || x == width - 1 || y == height - 1 || x == y);
    return mask;
}

// A masked entry as shown: the colour of each pixel, alpha 0 where the mask
// is set and 255 elsewhere.
QList<quint32> masked(const Dib &dib, const std::vector<bool> &mask)
{
    QList<quint32> pixels;
    for (std::size_t i = 0; i < dib.pixels.size(); ++i) {
        // Paletted pixels are looked up in the table. Direct-colour pixels drop their top byte,
        // because for 24 bits it is 0 and for 32 bits the mask, not the alpha, is what this
        // expectation models.
        const std::uint32_t rgb = dib.bits <= 8 ? dib.palette[dib.pixels[i]] : dib.pixels[i] & 0xffffffu;
        pixels.append((mask[i] ? 0u : 0xff000000u) | rgb);
    }
    return pixels;
}

// A 32-bit entry whose alpha is used, as shown: the stored pixels, alpha
// included.
QList<quint32> stored(const Dib &dib)
{
    // The expectation is the pixels exactly as stored, straight (not premultiplied) alpha
    // included, so the decoder must pass 32-bit alpha through untouched.
    return QList<quint32>(dib.pixels.begin(), dib.pixels.end());
}

// The directory fields mirror the Dib's depth and size, while the image bytes (header, table,
// pixels and AND mask) come from the fixture's iconBitmapImage. Callers may overwrite fields
// afterwards to make the directory and the image disagree.
IconEntry bitmapEntry(const Dib &dib, std::uint8_t colorCount, const std::vector<bool> &mask)
{
    IconEntry entry;
    entry.width = std::uint8_t(dib.width);
    entry.height = std::uint8_t(dib.height);
    entry.colorCount = colorCount;
    entry.bitCount = std::uint16_t(dib.bits);
    entry.image = still_fixtures::iconBitmapImage(dib, mask);
    return entry;
}

// The colour-count byte a writer would put in the directory: 2 for 1 bit and 16 for 4 bits, with 0
// from 8 bits up because 256 does not fit the byte.
std::uint8_t colorCountByte(int bits)
{
    return bits < 8 ? std::uint8_t(1u << bits) : 0;
}

// An icon of one entry of the given depth and size, mask included.
still_fixtures::Bytes oneEntryIcon(int bits, int width, int height, std::uint16_t type = 1)
{
    // Always seed 1 with the border mask. A type of 1 makes an icon file and 2 a cursor file, with
    // otherwise identical bytes.
    const Dib dib = entryDib(bits, width, height, 1);
    return still_fixtures::iconFile({bitmapEntry(dib, colorCountByte(bits), borderMask(width, height))}, type);
}

// A small PNG picture with every kind of alpha.
std::vector<std::uint32_t> pngPixels(int width, int height)
{
    // Alpha is (x * 85) & 0xff, so x = 0..4 gives 0, 85, 170, 255, 84: fully transparent, partial
    // and opaque all appear. The colour is a fixed base XORed with a pattern that changes with
    // both x and y.
    std::vector<std::uint32_t> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back((std::uint32_t((x * 85) & 0xff) << 24) | (0x00a0b0c0u ^ std::uint32_t(x * 0x10101 + y * 0x30201)));
    return pixels;
}

} // namespace

// Each _data slot fills a table of rows that QtTest feeds, one row at a time, to the slot of the
// same name without the suffix.
class TestIconDecoder : public QObject {
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void readsAsQtDoes_data();
    void readsAsQtDoes();
    void rejects_data();
    void rejects();
    void pngEntry();
};

// Rows carry the file bytes, the expected width and height, and the expected ARGB pixels. As the
// first four blocks show, the entry shown is the first 32-pixel one whose colour-count byte is 16
// or 255, and without one it is the last entry.
void TestIconDecoder::decodes_data()
{
    addDecodedColumns();

    {
        // First case: 16 and 32 pixels, 256 colours and true colour,
        // every colour-count byte 0, so no entry qualifies and the last is shown.
        const Dib small8 = entryDib(8, 16, 16, 1), large8 = entryDib(8, 32, 32, 2);
        const Dib small32 = entryDib(32, 16, 16, 3), large32 = entryDib(32, 32, 32, 4);
        const auto file = still_fixtures::iconFile({
            bitmapEntry(small8, 0, borderMask(16, 16)),
            bitmapEntry(large8, 0, borderMask(32, 32)),
            bitmapEntry(small32, 0, borderMask(16, 16)),
            bitmapEntry(large32, 0, borderMask(32, 32)),
        });
        // The last entry is 32-bit with an alpha ramp, so its stored pixels, not a masked version,
        // are expected.
        QTest::newRow("16 and 32 px, 256 colours and true colour: the last entry")
            << toByteArray(file) << 32 << 32 << stored(large32);
    }
    {
        // Second case: a 32-pixel 16-colour entry is chosen over
        // the entries after it.
        const Dib small4 = entryDib(4, 16, 16, 1), large4 = entryDib(4, 32, 32, 2);
        const Dib large8 = entryDib(8, 32, 32, 3), large32 = entryDib(32, 48, 48, 4);
        const auto file = still_fixtures::iconFile({
            bitmapEntry(small4, 16, borderMask(16, 16)),
            bitmapEntry(large4, 16, borderMask(32, 32)),
            bitmapEntry(large8, 0, borderMask(32, 32)),
            bitmapEntry(large32, 0, borderMask(48, 48)),
        });
        // small4 also says 16 colours, but at 16 pixels it does not qualify. large4 is the first
        // qualifying entry, so the 8-bit and 48-pixel entries after it are passed over.
        QTest::newRow("a 32 px 16-colour entry is chosen")
            << toByteArray(file) << 32 << 32 << masked(large4, borderMask(32, 32));
    }
    {
        // Both entries qualify, at 32 pixels with counts 255 and 16; only the first may win.
        const Dib first = entryDib(8, 32, 32, 1), second = entryDib(4, 32, 32, 2);
        const auto file = still_fixtures::iconFile({
            bitmapEntry(first, 255, borderMask(32, 32)),
            bitmapEntry(second, 16, borderMask(32, 32)),
        });
        QTest::newRow("the first qualifying entry, colour count 255")
            << toByteArray(file) << 32 << 32 << masked(first, borderMask(32, 32));
    }
    {
        // Two colours is not a qualifying count, so nothing qualifies and the 16-pixel 24-bit last
        // entry is shown.
        const Dib mono = entryDib(1, 32, 32, 1), last = entryDib(24, 16, 16, 2);
        const auto file = still_fixtures::iconFile({
            bitmapEntry(mono, 2, borderMask(32, 32)),
            bitmapEntry(last, 0, borderMask(16, 16)),
        });
        QTest::newRow("32 px with 2 colours does not qualify")
            << toByteArray(file) << 16 << 16 << masked(last, borderMask(16, 16));
    }
    {
        // The directory says 32 x 32 with 16 colours, which chooses the
        // entry; its own header says 20 x 10, which sizes the picture.
        const Dib dib = entryDib(4, 20, 10, 5);
        IconEntry entry = bitmapEntry(dib, 16, borderMask(20, 10));
        // Setting the directory to 32 x 32 makes the entry qualify even though its bitmap is 20 x
        // 10. The expected 20 x 10 size proves the picture is sized from the bitmap header.
        entry.width = 32;
        entry.height = 32;
        // The 8-bit last entry has count 0 and never qualifies; it only gives the file a second
        // entry to fall back on.
        const Dib last = entryDib(8, 16, 16, 6);
        const auto file = still_fixtures::iconFile({entry, bitmapEntry(last, 0, borderMask(16, 16))});
        QTest::newRow("size from the entry's own header") << toByteArray(file) << 20 << 10 << masked(dib, borderMask(20, 10));
    }
    {
        // Images stored in the opposite order of their entries.
        const Dib first = entryDib(8, 16, 16, 1), second = entryDib(24, 16, 16, 2);
        IconEntry a = bitmapEntry(first, 0, borderMask(16, 16));
        IconEntry b = bitmapEntry(second, 0, borderMask(16, 16));
        // The header is 6 bytes and each directory entry 16, so the images start at 38. b's image
        // sits at 38 and a's right after it. Neither entry qualifies, so b, the last, is shown,
        // and it must be found through its offset rather than by position.
        a.offsetField = 6 + 32 + std::uint32_t(b.image.size());
        b.offsetField = 6 + 32;
        still_fixtures::Bytes file = still_fixtures::iconFile({a, b});
        // iconFile wrote a's image first; put b's first to match the offsets.
        file.resize(6 + 32);
        file.insert(file.end(), b.image.begin(), b.image.end());
        file.insert(file.end(), a.image.begin(), a.image.end());
        QTest::newRow("images in reverse order") << toByteArray(file) << 16 << 16 << masked(second, borderMask(16, 16));
    }
    // One entry of every depth, odd sizes so that packing and padding show;
    // 32-bit entries carry an alpha ramp, which shows instead of the mask.
    for (int bits : {1, 4, 8, 24, 32}) {
        // Odd widths force padding: rows are padded to 4 bytes. For example, 13 pixels at 4 bits
        // take 7 bytes, padded to 8, and 33 pixels at 1 bit take 5 bytes, padded to 8. Heights of
        // 7, 2 and 1 test the bottom-up row order.
        for (const auto &[width, height] : {std::pair{16, 16}, std::pair{13, 7}, std::pair{33, 2}, std::pair{1, 1}}) {
            const Dib dib = entryDib(bits, width, height, 1);
            // readsAsQtDoes skips rows by these tags ("24 bits", and others below), so renaming a
            // row changes which rows it checks.
            QTest::newRow(qPrintable(QStringLiteral("%1 bits, %2x%3").arg(bits).arg(width).arg(height)))
                << toByteArray(oneEntryIcon(bits, width, height)) << width << height
                << (bits == 32 ? stored(dib) : masked(dib, borderMask(width, height)));
        }
    }
    {
        const Dib dib = entryDib(8, 16, 16, 1);
        // Type 2 marks a cursor; the pixels are expected exactly as for the same entry in an icon.
        QTest::newRow("cursor") << toByteArray(oneEntryIcon(8, 16, 16, 2)) << 16 << 16 << masked(dib, borderMask(16, 16));
    }
    {
        // 32 bits whose alpha is all 0: written by a tool that knew no alpha;
        // shown opaque through its mask.
        Dib dib = entryDib(32, 8, 6, 2);
        // Clearing the top byte leaves every alpha at 0, the case in which the AND mask must take
        // over.
        for (std::uint32_t &pixel : dib.pixels)
            pixel &= 0xffffffu;
        const auto file = still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(8, 6))});
        QTest::newRow("32 bits, alpha all 0: the mask decides") << toByteArray(file) << 8 << 6 << masked(dib, borderMask(8, 6));
    }
    {
        // 32 bits with alpha and no mask at all: the alpha alone decides.
        const Dib dib = entryDib(32, 8, 6, 3);
        // The entry is built by hand so that the image can omit the mask entirely; its colour
        // count keeps IconEntry's default.
        IconEntry entry;
        entry.width = 8;
        entry.height = 6;
        entry.bitCount = 32;
        entry.image = still_fixtures::iconBitmapImage(dib, std::nullopt);
        QTest::newRow("32 bits with alpha, no mask") << toByteArray(still_fixtures::iconFile({entry})) << 8 << 6
                                                     << stored(dib);
    }
    {
        // 32 bits with alpha and a mask that disagrees: the alpha wins.
        const Dib dib = entryDib(32, 8, 6, 3);
        // 8 * 6 = 48 mask bits, all set, would make every pixel transparent; the stored alpha is
        // expected instead.
        std::vector<bool> allMasked(48, true);
        const auto file = still_fixtures::iconFile({bitmapEntry(dib, 0, allMasked)});
        QTest::newRow("32 bits with alpha, mask ignored") << toByteArray(file) << 8 << 6 << stored(dib);
    }
    {
        const Dib dib = entryDib(8, 16, 16, 1);
        // 16 * 16 = 256 clear mask bits, so every pixel comes out with alpha 255.
        const std::vector<bool> none(256, false);
        const auto file = still_fixtures::iconFile({bitmapEntry(dib, 0, none)});
        QTest::newRow("empty mask: opaque") << toByteArray(file) << 16 << 16 << masked(dib, none);
    }
    {
        Dib dib = entryDib(4, 16, 16, 1);
        // A 108-byte header puts the colour table 68 bytes later than a 40-byte one would. Reading
        // it right after 40 bytes would shift every colour.
        dib.headerSize = 108;
        const auto file = still_fixtures::iconFile({bitmapEntry(dib, 16, borderMask(16, 16))});
        QTest::newRow("108-byte header: the table follows it") << toByteArray(file) << 16 << 16
                                                               << masked(dib, borderMask(16, 16));
    }
    {
        Dib dib = entryDib(4, 16, 16, 1);
        // The table shrinks to 5 entries, so the pixel rows start right after 5 colours rather
        // than 16. Every index is reduced below 5 so each one stays within the table.
        dib.colorsUsed = 5;
        dib.palette.resize(5);
        for (std::uint32_t &index : dib.pixels)
            index %= 5;
        const auto file = still_fixtures::iconFile({bitmapEntry(dib, 16, borderMask(16, 16))});
        QTest::newRow("4 bits, 5 used colours") << toByteArray(file) << 16 << 16 << masked(dib, borderMask(16, 16));
    }
    {
        // An odd stored height: half of it, rounded down.
        Dib dib = entryDib(24, 4, 3, 1);
        // The stored height counts the colour rows and the mask rows together, so 7 halves to 3
        // rows, rounded down, matching the 4 x 3 bitmap.
        dib.heightField = 7;
        const auto file = still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(4, 3))});
        QTest::newRow("odd stored height") << toByteArray(file) << 4 << 3 << masked(dib, borderMask(4, 3));
    }
}

void TestIconDecoder::decodes()
{
    // Hands decodeIcon to verifyDecodes, which takes each row's bytes and checks the decoded
    // result against the row's size and pixels.
    verifyDecodes([](pictures::Bytes bytes) { return pictures::decodeIcon(bytes); });
}

void TestIconDecoder::readsAsQtDoes_data()
{
    // Reuses the same rows, so that every file decoded by decodeIcon is also read by Qt.
    decodes_data();
}

// Qt's own ICO reader, a reference apart from this code, reads the entry
// shown the same: alpha exactly, and the colour wherever it is seen.
void TestIconDecoder::readsAsQtDoes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, width);
    QFETCH(int, height);

    // Every image of the expected size is collected and converted to non-premultiplied ARGB32, so
    // that pixel() returns straight values comparable with ours.
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer, "ico");
    QList<QImage> sameSize;
    for (int i = 0; i < reader.imageCount(); ++i) {
        reader.jumpToImage(i);
        const QImage image = reader.read();
        if (image.size() == QSize(width, height))
            sameSize.append(image.convertToFormat(QImage::Format_ARGB32));
    }
    // With two images of that size there is no telling which one Qt's reading should be compared
    // with.
    if (sameSize.size() != 1)
        QSKIP("the entry shown is not the only one of its size");
    // Where Qt's reader parts from the format as Windows draws it.
    const QString row = QString::fromUtf8(QTest::currentDataTag());
    // These skips match data tags from decodes_data, so they depend on the row names given there.
    if (row.startsWith(u"24 bits") || row == u"odd stored height" || row == u"32 px with 2 colours does not qualify")
        QSKIP("Qt ignores the AND mask of a 24-bit entry");
    if (row.contains(u"alpha all 0"))
        QSKIP("Qt keeps an alpha of 0 everywhere instead of using the mask");
    if (row.startsWith(u"108-byte header"))
        QSKIP("Qt reads the colour table right after the first 40 bytes of the header");
    const QImage &reference = sameSize.front();
    const auto ours = pictures::decodeIcon(span(bytes));
    QVERIFY(ours);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb expected = reference.pixel(x, y);
            const std::uint32_t actual = ours->pixel(x, y);
            // Qt keeps partly transparent pixels premultiplied, which
            // leaves a colour of alpha a only 255 / a steps apart.
            const int alpha = qAlpha(expected);
            // The colour tolerance is ceil(255 / alpha): alpha 85 allows (255 + 84) / 85 = 3
            // steps, and alpha 1 allows 255. Opaque and fully transparent pixels must match
            // exactly.
            const int tolerance = alpha == 255 || alpha == 0 ? 0 : (255 + alpha - 1) / alpha;
            const auto close = [&](int shift) {
                return std::abs(int((actual >> shift) & 0xff) - int((expected >> shift) & 0xff)) <= tolerance;
            };
            // Alpha must match exactly; where alpha is 0 the colour is invisible, so it is not
            // compared.
            const bool same = actual >> 24 == std::uint32_t(alpha) && (alpha == 0 || (close(16) && close(8) && close(0)));
            QVERIFY2(same, qPrintable(QStringLiteral("(%1, %2) is %3, Qt reads %4")
                                          .arg(x)
                                          .arg(y)
                                          .arg(actual, 8, 16, QChar('0'))
                                          .arg(expected, 8, 16, QChar('0'))));
        }
    }
}

void TestIconDecoder::rejects_data()
{
    QTest::addColumn<QByteArray>("bytes");

    // good is a valid icon of 6 header bytes, one 16-byte directory entry, then the image, and
    // each row below changes one thing in it.
    const still_fixtures::Bytes good = oneEntryIcon(8, 16, 16);
    {
        still_fixtures::Bytes bytes = good;
        // Bytes 4 and 5 hold the little-endian entry count, bytes 0 and 1 the reserved word, and
        // bytes 2 and 3 the type.
        bytes[4] = bytes[5] = 0;
        addRejects("count 0", bytes);
        bytes = good;
        bytes[0] = 1;
        addRejects("reserved not 0", bytes);
        bytes = good;
        // Type 3 is neither 1 (icon) nor 2 (cursor).
        bytes[2] = 3;
        addRejects("type 3", bytes);
    }
    {
        const Dib dib = entryDib(8, 16, 16, 1);
        // The third argument declares a count of 2 while only one entry is written, so the second
        // directory entry would overlap the image bytes.
        addRejects("count past the end of the directory",
                   still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(16, 16))}, 1, 2));
        addRejects("count 65535", still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(16, 16))}, 1, 65535));
        // 22 bytes hold exactly the header and one directory entry with no image; 21 cut the entry
        // itself short.
        addRejects("directory only", still_fixtures::Bytes(good.begin(), good.begin() + 22));
        addRejects("directory cut short", still_fixtures::Bytes(good.begin(), good.begin() + 21));

        IconEntry entry = bitmapEntry(dib, 0, borderMask(16, 16));
        // An offset of 6 + 16 + image size points exactly at the end of the file, with no image
        // bytes left to read.
        entry.offsetField = std::uint32_t(6 + 16 + entry.image.size());
        addRejects("offset at the end", still_fixtures::iconFile({entry}));
        entry.offsetField = 0xffffffffu;
        addRejects("offset 0xffffffff", still_fixtures::iconFile({entry}));
        entry = bitmapEntry(dib, 0, borderMask(16, 16));
        entry.sizeField = std::uint32_t(entry.image.size() + 1);
        addRejects("size one past the end", still_fixtures::iconFile({entry}));
        entry.sizeField = 0xffffffffu;
        addRejects("size 0xffffffff", still_fixtures::iconFile({entry}));
        // 0xfffffff0 + 0x20 wraps to 0x10 in 32-bit arithmetic, which would look like a range
        // inside the file.
        entry.offsetField = 0xfffffff0u;
        entry.sizeField = 0x20;
        addRejects("offset + size wraps around 32 bits", still_fixtures::iconFile({entry}));
        entry = bitmapEntry(dib, 0, borderMask(16, 16));
        // A size of 0 leaves no bitmap header to read.
        entry.sizeField = 0;
        addRejects("size 0", still_fixtures::iconFile({entry}));
    }
    // A 24-bit Dib relabelled as 2, 16 or 64 bits: none of these are among the depths decodes_data
    // accepts.
    for (int bits : {2, 16, 64}) {
        Dib dib = entryDib(24, 8, 8, 1);
        dib.bits = bits;
        addRejects(qPrintable(QStringLiteral("%1 bits").arg(bits)), still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(8, 8))}));
    }
    // Only uncompressed bitmaps decode. The 4-bit depth goes with compression 2, the 4-bit
    // run-length form, so that each compression is tried with a matching depth.
    for (std::uint32_t compression : {1u, 2u, 3u}) {
        Dib dib = entryDib(compression == 2 ? 4 : 8, 8, 8, 1);
        dib.compression = compression;
        addRejects(qPrintable(QStringLiteral("compression %1").arg(compression)),
                   still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(8, 8))}));
    }
    {
        Dib dib = entryDib(8, 8, 8, 1);
        dib.planes = 2;
        addRejects("2 planes", still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(8, 8))}));
        dib = entryDib(8, 8, 8, 1);
        // A negative height, the top-down form, is refused, as is a height of 1, which halves to 0
        // rows.
        dib.heightField = -16;
        addRejects("negative height", still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(8, 8))}));
        dib.heightField = 1;
        addRejects("height 1, half is 0", still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(8, 8))}));
        dib = entryDib(8, 8, 8, 1);
        dib.widthField = -8;
        addRejects("negative width", still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(8, 8))}));
        // 100000 pixels of width is refused from the header alone, whatever the data holds.
        dib.widthField = 100000;
        addRejects("width 100000", still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(8, 8))}));
        dib = entryDib(8, 8, 8, 1);
        // 12 bytes is the older core header size, which is not accepted.
        dib.headerSize = 12;
        addRejects("12-byte header", still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(8, 8))}));
        dib = entryDib(8, 8, 8, 1);
        IconEntry entry = bitmapEntry(dib, 0, borderMask(8, 8));
        // The first four image bytes are the little-endian header size, here 0xfffffff0, far past
        // the entry's bytes.
        entry.image[0] = 0xf0;
        entry.image[1] = entry.image[2] = entry.image[3] = 0xff;
        addRejects("header size past the entry", still_fixtures::iconFile({entry}));
        dib = entryDib(8, 8, 8, 1);
        // A table of 0x40000000 colours needs 4 * 0x40000000 bytes, which is 2^32 and wraps to 0
        // in 32 bits, yet must still be refused.
        dib.colorsUsed = 0x40000000u;
        addRejects("colour table past the entry", still_fixtures::iconFile({bitmapEntry(dib, 0, borderMask(8, 8))}));
    }
    {
        Dib dib = entryDib(4, 8, 8, 1);
        // Only 3 table colours while the 4-bit indices reach 15.
        dib.colorsUsed = 3;
        dib.palette.resize(3);
        addRejects("index past the colour table", still_fixtures::iconFile({bitmapEntry(dib, 16, borderMask(8, 8))}));
    }
    {
        // Every entry kind needs its full mask but 32 bits with alpha.
        const Dib dib = entryDib(8, 16, 16, 1);
        IconEntry entry = bitmapEntry(dib, 0, borderMask(16, 16));
        // Removing the last byte leaves the AND mask one byte short.
        entry.image.resize(entry.image.size() - 1);
        addRejects("8 bits, mask one byte short", still_fixtures::iconFile({entry}));
        entry.image = still_fixtures::iconBitmapImage(dib, std::nullopt);
        addRejects("8 bits, no mask", still_fixtures::iconFile({entry}));

        Dib noAlpha = entryDib(32, 8, 6, 2);
        for (std::uint32_t &pixel : noAlpha.pixels)
            pixel &= 0xffffffu;
        // All alpha at 0 and no mask leaves nothing to decide transparency, so this is refused,
        // unlike the masked row in decodes_data.
        entry.image = still_fixtures::iconBitmapImage(noAlpha, std::nullopt);
        addRejects("32 bits, alpha all 0, no mask", still_fixtures::iconFile({entry}));
        // With alpha and no mask, the colour rows end the image, so dropping one byte cuts the
        // last row.
        entry.image = still_fixtures::iconBitmapImage(entryDib(32, 8, 6, 2), std::nullopt);
        entry.image.pop_back();
        addRejects("32 bits, colour rows one byte short", still_fixtures::iconFile({entry}));
    }
    {
        IconEntry entry;
        entry.image = still_fixtures::pngFile(4, 4, pngPixels(4, 4));
        entry.image.resize(entry.image.size() / 2);
        addRejects("PNG entry cut in half", still_fixtures::iconFile({entry}));
        // The 8-byte PNG signature alone, with no chunks after it.
        entry.image = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        addRejects("PNG signature only", still_fixtures::iconFile({entry}));
    }
    addRejects("empty", {});
    // Reserved 0, type 1, count 1, but the directory entry is missing.
    addRejects("header only", {0, 0, 1, 0, 1, 0});
}

void TestIconDecoder::rejects()
{
    QFETCH(QByteArray, bytes);
    // The general decodePicture must refuse the bytes too, so no other decoder accepts them
    // either.
    QVERIFY(!pictures::decodeIcon(span(bytes)));
    QVERIFY(!pictures::decodePicture(span(bytes), {}));
}

void TestIconDecoder::pngEntry()
{
    // Neither entry qualifies, as the 8-bit one has count 0, so the last, the PNG, is the one
    // shown and its 5 x 4 pixels are expected.
    const std::vector<std::uint32_t> pixels = pngPixels(5, 4);
    IconEntry png;
    png.width = 5;
    png.height = 4;
    png.bitCount = 32;
    png.image = still_fixtures::pngFile(5, 4, pixels);
    QVERIFY(!png.image.empty());
    const Dib small = entryDib(8, 16, 16, 1);
    const QByteArray bytes = toByteArray(still_fixtures::iconFile({bitmapEntry(small, 0, borderMask(16, 16)), png}));

    const auto image = pictures::decodeIcon(span(bytes));
    QVERIFY2(image, "the PNG entry goes through decodePng");
    // differences returns an empty string when the size and every pixel match.
    const QString difference = differences(*image, 5, 4, toList(pixels));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// The moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestIconDecoder)
#include "test_icon_decoder.moc"
