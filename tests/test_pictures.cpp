// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/picture.h"

#include "card_window/pictures/area_scaler.h"
#include "card_window/pictures/decoders.h"
#include "tests/picture_fixtures.h"
#include "tests/still_fixtures.h"
#include "tests/webp_fixtures.h"

#include <QMap>
#include <QTest>

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unistd.h>

using pictures::PictureFormat;
using pictures::Refusal;

// Registers the types so data columns can hold them and QFETCH can read them back.
Q_DECLARE_METATYPE(fixtures::JpegKind)
using StillDecoderPointer = pictures::Result<pictures::Image> (*)(pictures::Bytes);
Q_DECLARE_METATYPE(StillDecoderPointer)
Q_DECLARE_METATYPE(pictures::Refusal)

namespace {

// Views a QByteArray as decoder input, from its data pointer and size.
pictures::Bytes bytesOf(const QByteArray &array)
{
    return {reinterpret_cast<const std::uint8_t *>(array.constData()), std::size_t(array.size())};
}

// Copies fixture bytes into a QByteArray, for data columns and for slicing.
QByteArray toArray(const std::vector<std::uint8_t> &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

// Turns a hex literal into bytes. Two characters give one byte.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// One 8-bit channel of an ARGB word: shift 24 gives alpha, 16 red, 8 green and 0 blue.
int channelOf(std::uint32_t pixel, int shift)
{
    return int((pixel >> shift) & 0xff);
}

// Small files of the formats our own decoders read, for the table below.
std::vector<std::uint8_t> bitmapBytes()
{
    // A 4-bit bitmap 5 pixels wide and 3 high with a four-colour palette. The 15 entries are
    // palette indices for each pixel in turn.
    still_fixtures::Dib dib;
    dib.bits = 4;
    dib.width = 5;
    dib.height = 3;
    dib.palette = {0x000000, 0xff0000, 0x00ff00, 0x0000ff};
    dib.pixels = {0, 1, 2, 3, 0, 3, 2, 1, 0, 1, 2, 3, 3, 3, 3};
    return still_fixtures::bitmapFile(dib);
}

// A 16 x 16 icon with an 8-bit palette and a transparency mask. type goes into the file header: 1
// makes an icon and 2 a cursor, as the icon and cursor rows below show.
std::vector<std::uint8_t> iconBytes(std::uint16_t type)
{
    still_fixtures::Dib dib;
    dib.bits = 8;
    dib.width = 16;
    dib.height = 16;
    for (std::uint32_t i = 0; i < 256; ++i)
        dib.palette.push_back(i * 0x010203u & 0xffffffu);
    std::vector<bool> mask;
    for (int i = 0; i < 256; ++i) {
        // Index i × 7 modulo 256, for example 259 % 256 = 3 for i = 37, which spreads the indices
        // over the whole palette.
        dib.pixels.push_back(std::uint32_t(i * 7 % 256));
        // The mask is set for the first 16 entries and for every 16th entry after them.
        mask.push_back(i % 16 == 0 || i < 16);
    }
    still_fixtures::IconEntry entry;
    entry.width = 16;
    entry.height = 16;
    entry.image = still_fixtures::iconBitmapImage(dib, mask);
    return still_fixtures::iconFile({entry}, type);
}

std::vector<std::uint8_t> pcxBytes(int bitsPerPixel)
{
    still_fixtures::Pcx pcx;
    // 8-bit PCX files are written as version 5 and 1-bit ones as version 3, the two pairs
    // recognizeFormat accepts.
    pcx.version = bitsPerPixel == 8 ? 5 : 3;
    pcx.bitsPerPixel = std::uint8_t(bitsPerPixel);
    // PCX bounds are inclusive, so xMax 10 and yMax 2 make a picture 11 pixels wide and 3 rows
    // high.
    pcx.xMax = 10;
    pcx.yMax = 2;
    // 11 pixels take 11 bytes at 8 bits, rounded up to 12 because PCX lines have an even length;
    // at 1 bit they fit in 2 bytes.
    pcx.bytesPerLine = bitsPerPixel == 8 ? 12 : 2;
    for (int y = 0; y < 3; ++y) {
        still_fixtures::Bytes line;
        for (int i = 0; i < pcx.bytesPerLine; ++i)
            line.push_back(std::uint8_t(0x5a ^ (y * 0x31) ^ (i * 0x17)));
        pcx.lines.push_back(line);
    }
    if (bitsPerPixel == 8)
        for (std::uint32_t i = 0; i < 256; ++i)
            pcx.palette.push_back(i * 0x030507u & 0xffffffu);
    return still_fixtures::pcxFile(pcx);
}

using StillDecoder = StillDecoderPointer;

// Catches anything written to the process's standard error while it lives.
class StderrCapture {
public:
    StderrCapture()
    {
        // Flushes first, so bytes already buffered go to the real stderr and not to the capture.
        std::fflush(stderr);
        // Keeps a duplicate of the real stderr, which restore puts back.
        m_saved = dup(STDERR_FILENO);
        m_file = std::tmpfile();
        // From here file descriptor 2 writes into the temporary file.
        dup2(fileno(m_file), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }

    // Stops the capture before reading, so anything still buffered reaches the file and nothing
    // written later is caught.
    QByteArray text()
    {
        restore();
        std::rewind(m_file);
        QByteArray result;
        char buffer[256];
        // Reads until fread returns 0, at the end of the file.
        while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, m_file))
            result.append(buffer, qsizetype(count));
        return result;
    }

private:
    void restore()
    {
        // Returns at once when already restored, so text() followed by the destructor restores
        // only once.
        if (m_saved < 0)
            return;
        // Flushes so the last captured bytes land in the file before descriptor 2 points back to
        // the real stderr.
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    int m_saved = -1;
    std::FILE *m_file = nullptr;
};

// A PNG test pattern: every sample differs from its neighbours, and at bit
// depths below 8 runs through all values of the depth.
int patternSample(int x, int y, int channel)
{
    return (x * 37 + y * 91 + channel * 53 + 11) & 0xff;
}

// An odd width, so rows at 1, 2 and 4 bits end partway through a byte.
constexpr int kPngWidth = 9;
constexpr int kPngHeight = 6;

// A PNG fixture together with the ARGB pixels it must decode to, row by row.
struct PngCase {
    fixtures::PngFixture fixture;
    std::vector<std::uint32_t> expected;
};

// Builds a PNG of the given type and depth from patternSample, and works out the ARGB pixel each
// sample must become.
PngCase pngCase(int colorType, int bitDepth, bool interlaced, bool paletteAlpha)
{
    PngCase result;
    fixtures::PngFixture &fixture = result.fixture;
    fixture.width = kPngWidth;
    fixture.height = kPngHeight;
    fixture.colorType = colorType;
    fixture.bitDepth = bitDepth;
    fixture.interlaced = interlaced;
    // The largest sample at the depth: 3 at 2 bits, and 255 at 16 bits, because 16-bit samples are
    // built from 8-bit values.
    const int maximum = bitDepth >= 8 ? 255 : (1 << bitDepth) - 1;
    // One palette entry for each index the depth can hold: 2 at 1 bit, 256 at 8 bits.
    const int paletteSize = std::min(256, 1 << bitDepth);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < paletteSize; ++i) {
            // Each entry is an RGB triple, wrapping at 256: entry 20 has blue 260 mod 256, which
            // is 4.
            fixture.palette.insert(fixture.palette.end(), {std::uint8_t(i * 7 + 3), std::uint8_t(255 - i * 5),
                                                     std::uint8_t(i * 13)});
            if (paletteAlpha)
                fixture.paletteAlpha.push_back(std::uint8_t(i * 61 + 1));
        }
    }
    // Samples per pixel for each PNG colour type.
    const int channels = colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_PALETTE ? 1
        : colorType == PNG_COLOR_TYPE_GRAY_ALPHA                                                ? 2
        : colorType == PNG_COLOR_TYPE_RGB                                                       ? 3
                                                                                                : 4;
    for (int y = 0; y < kPngHeight; ++y) {
        for (int x = 0; x < kPngWidth; ++x) {
            // Alpha starts opaque for the colour types that carry no alpha.
            int values[4] = {0, 0, 0, 255};
            for (int c = 0; c < channels; ++c) {
                const int raw = patternSample(x, y, c) & maximum;
                // At 16 bits the value is multiplied by 257, so 0xab becomes 0xabab and comes back
                // to 0xab at 8 bits.
                fixture.samples.push_back(std::uint16_t(bitDepth == 16 ? raw * 257 : raw));
                // Grey and colour samples are scaled up to 8 bits, so at 2 bits a sample of 1
                // becomes 85 and 3 becomes 255. Palette samples stay indices.
                values[c] = colorType == PNG_COLOR_TYPE_PALETTE ? raw % paletteSize : raw * 255 / maximum;
            }
            // A grey pixel has its single value in all three colour channels.
            int r = values[0], g = values[0], b = values[0], a = 255;
            switch (colorType) {
            case PNG_COLOR_TYPE_GRAY_ALPHA:
                a = values[1];
                break;
            case PNG_COLOR_TYPE_RGB:
                g = values[1];
                b = values[2];
                break;
            case PNG_COLOR_TYPE_RGB_ALPHA:
                g = values[1];
                b = values[2];
                a = values[3];
                break;
            case PNG_COLOR_TYPE_PALETTE: {
                const auto index = std::size_t(values[0]);
                r = fixture.palette[3 * index];
                g = fixture.palette[3 * index + 1];
                b = fixture.palette[3 * index + 2];
                a = paletteAlpha ? fixture.paletteAlpha[index] : 255;
                break;
            }
            }
            // Packs alpha, red, green and blue into a single 0xAARRGGBB word.
            result.expected.push_back(std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8
                                      | std::uint32_t(b));
        }
    }
    return result;
}

} // namespace

class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void recognizesFormatByFirstBytes_data();
    void recognizesFormatByFirstBytes();
    void decodePictureUsesTheFormatsDecoder_data();
    void decodePictureUsesTheFormatsDecoder();
    void decodesPng_data();
    void decodesPng();
    void decodesJpeg_data();
    void decodesJpeg();
    void showsTheTopOfATruncatedJpeg();
    void scaledProgressiveJpegCutAnywhere();
    void scaledJpegAveragesLikeTheFullOne_data();
    void scaledJpegAveragesLikeTheFullOne();
    void turnsJpegUpright_data();
    void turnsJpegUpright();
    void rejectsBadBytes_data();
    void rejectsBadBytes();
    void blendsExactlyAsTheFloatingPointRule();
};

// One row per byte string, with the format recognizeFormat must find, or -1 for none.
void TestPictures::recognizesFormatByFirstBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format"); // -1: none

    QTest::newRow("empty") << QByteArray() << -1;
    // Seven of the eight signature bytes are not enough.
    QTest::newRow("png signature, 7 bytes") << hex("89504e470d0a1a") << -1;
    QTest::newRow("bitmap") << hex("424d000000000000") << int(PictureFormat::Bitmap);
    QTest::newRow("jpeg") << hex("ffd8ffe000104a46") << int(PictureFormat::Jpeg);
    QTest::newRow("png") << hex("89504e470d0a1a0a") << int(PictureFormat::Png);
    // Only the first four signature bytes are compared, so a file with zeros after them still
    // counts as PNG.
    QTest::newRow("png, first 4 bytes only") << hex("89504e4700000000") << int(PictureFormat::Png);
    // The image count sits in bytes 4 and 5, low byte first. Any count from 1 up, 256 included, is
    // accepted.
    QTest::newRow("icon, 1 image") << hex("0000010001002020") << int(PictureFormat::Icon);
    QTest::newRow("icon, 256 images") << hex("0000010000012020") << int(PictureFormat::Icon);
    // A count of 0 is refused for icons and cursors alike.
    QTest::newRow("icon, 0 images") << hex("0000010000002020") << -1;
    QTest::newRow("cursor, 2 images") << hex("0000020002002020") << int(PictureFormat::Cursor);
    QTest::newRow("cursor, 0 images") << hex("0000020000002020") << -1;
    QTest::newRow("gif87a") << QByteArray("GIF87a\x01\x00", 8) << int(PictureFormat::Gif);
    QTest::newRow("gif89a") << QByteArray("GIF89a\x01\x00", 8) << int(PictureFormat::Gif);
    // Only the 87a and 89a versions count as GIF.
    QTest::newRow("gif88a") << QByteArray("GIF88a\x01\x00", 8) << -1;
    // PCX is recognised by its first byte 0a, the version, run-length encoding (1) and the bits
    // per pixel. 8 bits pass with version 0 or 5.
    QTest::newRow("pcx 256 colours, version 5") << hex("0a05010800000000") << int(PictureFormat::Pcx256);
    QTest::newRow("pcx 256 colours, version 0") << hex("0a00010800000000") << int(PictureFormat::Pcx256);
    QTest::newRow("pcx 256 colours, version 6") << hex("0a06010800000000") << -1;
    // Encoding 0, which is not run-length, is refused.
    QTest::newRow("pcx 256 colours, not run-length") << hex("0a05000800000000") << -1;
    // 1 bit per pixel passes only with version 3, and 4 bits are refused at any version.
    QTest::newRow("pcx 2 colours, version 3") << hex("0a03010100000000") << int(PictureFormat::Pcx2);
    QTest::newRow("pcx 2 colours, version 5") << hex("0a05010100000000") << -1;
    QTest::newRow("pcx 4 bits per pixel") << hex("0a05010400000000") << -1;
    QTest::newRow("webp") << QByteArray("RIFF\x24\x00\x00\x00WEBPVP8 ", 16) << int(PictureFormat::Webp);
    // RIFF at the start and WEBP at byte 8 are enough, so 12 bytes suffice and 11 do not.
    QTest::newRow("webp, first 12 bytes only") << QByteArray("RIFF\0\0\0\0WEBP", 12) << int(PictureFormat::Webp);
    QTest::newRow("webp, 11 bytes") << QByteArray("RIFF\0\0\0\0WEB", 11) << -1;
    // Another RIFF form is refused, and so is WEBP in a container other than RIFF.
    QTest::newRow("riff wave") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) << -1;
    QTest::newRow("webp without riff") << QByteArray("RIFX\x24\x00\x00\x00WEBPVP8 ", 16) << -1;
    // ISO-BMFF: a file type box whose major or compatible brand names HEIF
    // or AVIF; brands past the first 32 bytes are not seen.
    QTest::newRow("heic") << QByteArray("\0\0\0\x18" "ftypheic\0\0\0\0mif1heic", 24) << int(PictureFormat::Heif);
    QTest::newRow("avif") << QByteArray("\0\0\0\x1c" "ftypavif\0\0\0\0avifmif1miaf", 28) << int(PictureFormat::Heif);
    // When the major brand is known, the first 12 bytes are enough.
    QTest::newRow("avis, first 12 bytes only") << QByteArray("\0\0\0\x20" "ftypavis", 12) << int(PictureFormat::Heif);
    QTest::newRow("mif1 as a compatible brand") << QByteArray("\0\0\0\x18" "ftypmp42\0\0\0\0isommif1", 24)
                                                << int(PictureFormat::Heif);
    // Compatible brands start at byte 16, after the minor version. The fourth ends at byte 32,
    // within what is looked at; the fifth does not.
    QTest::newRow("heix as the fourth compatible brand")
        << QByteArray("\0\0\0\x24" "ftypmiaf\0\0\0\0isommp41mp42heix", 32) << int(PictureFormat::Heif);
    QTest::newRow("heix as the fifth compatible brand")
        << QByteArray("\0\0\0\x24" "ftypmiaf\0\0\0\0isommp41mp42iso2heix", 36) << -1;
    // The box size is 20, so a brand at bytes 20 to 23 lies outside the box and is not counted.
    QTest::newRow("brand past the box's end") << QByteArray("\0\0\0\x14" "ftypmp42\0\0\0\0isomheic", 24) << -1;
    QTest::newRow("mp4 video") << QByteArray("\0\0\0\x18" "ftypmp42\0\0\0\0isommp42", 24) << -1;
    // Only a box whose type is ftyp is read for brands.
    QTest::newRow("heic brand in another box") << QByteArray("\0\0\0\x18" "moovheic\0\0\0\0mif1heic", 24) << -1;
    // JPEG XL comes either as a bare codestream or in a 12-byte container signature box, which has
    // to be complete and have the right type.
    QTest::newRow("jpeg xl codestream") << hex("ff0afa1f00000000") << int(PictureFormat::Jxl);
    QTest::newRow("jpeg xl container") << hex("0000000c4a584c200d0a870a") << int(PictureFormat::Jxl);
    QTest::newRow("jpeg xl container, 11 bytes") << hex("0000000c4a584c200d0a87") << -1;
    QTest::newRow("jpeg xl container, other box") << hex("0000000c4a584c210d0a870a") << -1;
    QTest::newRow("text") << QByteArray("hello, world\n") << -1;
}

// The optional result is flattened to an int, -1 when nothing was recognised, to compare it with
// the column.
void TestPictures::recognizesFormatByFirstBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    const auto recognized = pictures::recognizeFormat(bytesOf(bytes));
    QCOMPARE(recognized ? int(*recognized) : -1, format);
}

void TestPictures::decodePictureUsesTheFormatsDecoder_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("compositing");
    QTest::addColumn<StillDecoder>("decoder");
    // How a format's pixels are laid over the background: blended by alpha, or taken as opaque.
    const auto blend = int(pictures::Compositing::Blend);
    const auto opaque = int(pictures::Compositing::Opaque);
    // Bitmaps are opaque but where an alpha mask gives alpha; an icon's mask
    // gives alpha 0.
    QTest::newRow("bitmap") << toArray(bitmapBytes()) << int(PictureFormat::Bitmap) << blend
                            << StillDecoder(pictures::decodeBitmap);
    QTest::newRow("icon") << toArray(iconBytes(1)) << int(PictureFormat::Icon) << blend
                          << StillDecoder(pictures::decodeIcon);
    QTest::newRow("cursor") << toArray(iconBytes(2)) << int(PictureFormat::Cursor) << blend
                            << StillDecoder(pictures::decodeIcon);
    QTest::newRow("PCX, 256 colours") << toArray(pcxBytes(8)) << int(PictureFormat::Pcx256) << opaque
                                      << StillDecoder(pictures::decodePcx);
    QTest::newRow("PCX, 2 colours") << toArray(pcxBytes(1)) << int(PictureFormat::Pcx2) << opaque
                                    << StillDecoder(pictures::decodePcx);
}

// The set-picture path recognises each format, gives it the compositing the
// box needs, and shows exactly what the format's own decoder (tested in its
// own suite) makes of the bytes.
void TestPictures::decodePictureUsesTheFormatsDecoder()
{
    // The picture route must give exactly what the format's decoder gives, once laid over the
    // background.
    QFETCH(QByteArray, bytes);
    QFETCH(int, format);
    QFETCH(int, compositing);
    QFETCH(StillDecoder, decoder);
    // The background the picture is laid over, in ARGB.
    constexpr std::uint32_t kBackground = 0xff123456u;
    const auto picture = pictures::decodePicture(bytesOf(bytes), {kBackground, 0, 0});
    QVERIFY(picture);
    QCOMPARE(int(picture->format), format);
    // The compositing is looked up from the format decodePicture reported.
    QCOMPARE(int(pictures::compositingOf(picture->format)), compositing);
    auto image = decoder(bytesOf(bytes));
    QVERIFY(image);
    // For icons and cursors, the mask has to show as alpha 0 at two points and 255 at another.
    if (pictures::PictureFormat(format) == PictureFormat::Icon || pictures::PictureFormat(format) == PictureFormat::Cursor) {
        QCOMPARE(image->pixel(0, 0) >> 24, 0u);
        QCOMPARE(image->pixel(5, 0) >> 24, 0u);
        QCOMPARE(image->pixel(5, 3) >> 24, 255u);
    }
    // Put over the background by the PNG rule, worked out here in floating
    // point: channel = c × a × f + k × (1 − a × f), f being 1/255 in single
    // precision, truncated; opaque formats ignore alpha.
    const double scale = double(1.0f / 255.0f);
    for (std::uint32_t &pixel : image->pixels) {
        const bool opaque = pictures::Compositing(compositing) == pictures::Compositing::Opaque;
        // Opaque formats count every pixel as alpha 255, whatever alpha the decoder stored.
        const std::uint32_t alpha = opaque ? 255 : pixel >> 24;
        std::uint32_t over = 0xff000000u;
        for (const int shift : {16, 8, 0}) {
            const double colour = (pixel >> shift) & 0xff;
            const double background = (kBackground >> shift) & 0xff;
            const double opacity = alpha * scale;
            // Full alpha keeps the colour exactly, without going through the floating-point
            // formula.
            const auto channel = alpha == 255 ? std::uint32_t(colour)
                                              : std::uint32_t(std::trunc(colour * opacity + background * (1.0 - opacity)));
            over |= channel << shift;
        }
        pixel = over;
    }
    // Size and every pixel must match, so any rounding difference fails the test.
    QCOMPARE(picture->still.width, image->width);
    QCOMPARE(picture->still.height, image->height);
    QVERIFY(picture->still.pixels == image->pixels);
}

// Every colour type with each bit depth PNG allows for it, plus transparent palettes and
// interlaced files.
void TestPictures::decodesPng_data()
{
    QTest::addColumn<int>("colorType");
    QTest::addColumn<int>("bitDepth");
    QTest::addColumn<bool>("interlaced");
    QTest::addColumn<bool>("paletteAlpha");

    for (const int depth : {1, 2, 4, 8, 16})
        QTest::addRow("grey %d-bit", depth) << PNG_COLOR_TYPE_GRAY << depth << false << false;
    for (const int depth : {8, 16}) {
        QTest::addRow("grey with alpha %d-bit", depth) << PNG_COLOR_TYPE_GRAY_ALPHA << depth << false << false;
        QTest::addRow("rgb %d-bit", depth) << PNG_COLOR_TYPE_RGB << depth << false << false;
        QTest::addRow("rgba %d-bit", depth) << PNG_COLOR_TYPE_RGB_ALPHA << depth << false << false;
    }
    for (const int depth : {1, 2, 4, 8})
        QTest::addRow("palette %d-bit", depth) << PNG_COLOR_TYPE_PALETTE << depth << false << false;
    // Palette transparency is tried at 8 bits and at 2 bits, where the pixels are packed.
    QTest::newRow("palette with transparency") << PNG_COLOR_TYPE_PALETTE << 8 << false << true;
    QTest::newRow("palette 2-bit with transparency") << PNG_COLOR_TYPE_PALETTE << 2 << false << true;
    QTest::newRow("interlaced rgb") << PNG_COLOR_TYPE_RGB << 8 << true << false;
    QTest::newRow("interlaced grey 1-bit") << PNG_COLOR_TYPE_GRAY << 1 << true << false;
    QTest::newRow("interlaced rgba 16-bit") << PNG_COLOR_TYPE_RGB_ALPHA << 16 << true << false;
}

// Encodes each case, checks that it is recognised as PNG, and compares every decoded pixel with
// the expected ARGB.
void TestPictures::decodesPng()
{
    QFETCH(int, colorType);
    QFETCH(int, bitDepth);
    QFETCH(bool, interlaced);
    QFETCH(bool, paletteAlpha);

    const PngCase sample = pngCase(colorType, bitDepth, interlaced, paletteAlpha);
    const QByteArray bytes = fixtures::encodePng(sample.fixture);
    QCOMPARE(pictures::recognizeFormat(bytesOf(bytes)), PictureFormat::Png);
    const auto decoded = pictures::decodePng(bytesOf(bytes));
    QVERIFY(decoded);
    QCOMPARE(decoded->width, kPngWidth);
    QCOMPARE(decoded->height, kPngHeight);
    for (int i = 0; i < kPngWidth * kPngHeight; ++i) {
        const std::uint32_t actual = decoded->pixels[std::size_t(i)];
        const std::uint32_t expected = sample.expected[std::size_t(i)];
        // 16-bit samples reach 8 bits through libpng's rounding.
        const int tolerance = bitDepth == 16 ? 1 : 0;
        int difference = 0;
        // All four channels are compared, alpha included.
        for (const int shift : {0, 8, 16, 24})
            difference = std::max(difference, std::abs(channelOf(actual, shift) - channelOf(expected, shift)));
        // Reports the first bad pixel with its coordinates, x = i % width and y = i / width, and
        // both values in hex.
        if (difference > tolerance)
            QFAIL(qPrintable(QString("pixel (%1, %2): %3, expected %4")
                                 .arg(i % kPngWidth)
                                 .arg(i / kPngWidth)
                                 .arg(actual, 8, 16, QChar('0'))
                                 .arg(expected, 8, 16, QChar('0'))));
    }
}

// A fixture kind with its two half colours. The last column is the K sample stored for CMYK and
// YCCK files.
void TestPictures::decodesJpeg_data()
{
    QTest::addColumn<fixtures::JpegKind>("kind");
    QTest::addColumn<QColor>("left");
    QTest::addColumn<QColor>("right");
    QTest::addColumn<int>("black"); // stored K of CMYK samples, 255 = no black ink

    // The fixture's left half has the first colour, its right half the second.
    QTest::newRow("grey") << fixtures::JpegKind::Grey << QColor(40, 40, 40) << QColor(200, 200, 200) << 255;
    QTest::newRow("colour") << fixtures::JpegKind::Colour << QColor(255, 0, 0) << QColor(0, 0, 255) << 255;
    QTest::newRow("progressive") << fixtures::JpegKind::Progressive << QColor(0, 160, 0) << QColor(250, 250, 0)
                                 << 255;
    QTest::newRow("cmyk, inverted") << fixtures::JpegKind::Cmyk << QColor(255, 0, 0) << QColor(0, 128, 255) << 255;
    // With K 128 the expected colour is darkened: red 255 becomes 255 × 128 / 255 = 128.
    QTest::newRow("cmyk with black ink") << fixtures::JpegKind::Cmyk << QColor(255, 0, 0) << QColor(0, 128, 255)
                                         << 128;
    QTest::newRow("ycck, inverted") << fixtures::JpegKind::Ycck << QColor(255, 0, 0) << QColor(0, 128, 255) << 255;
}

// Encodes a two-colour JPEG of each kind and checks the decoded colours on both sides.
void TestPictures::decodesJpeg()
{
    QFETCH(fixtures::JpegKind, kind);
    QFETCH(QColor, left);
    QFETCH(QColor, right);
    QFETCH(int, black);

    constexpr int kWidth = 32;
    constexpr int kHeight = 24;
    // The colour depends only on x, so every row is the same.
    const auto sample = [&](int x, int, int component) -> std::uint8_t {
        const QColor &colour = x < kWidth / 2 ? left : right;
        const int rgb[3] = {colour.red(), colour.green(), colour.blue()};
        // For CMYK and YCCK the fourth component is the stored K.
        if (kind == fixtures::JpegKind::Cmyk || kind == fixtures::JpegKind::Ycck) {
            // Inverted CMYK: the stored C, M and Y are the red, green and blue
            // the ink leaves, which the black then darkens.
            return std::uint8_t(component < 3 ? rgb[component] : black);
        }
        return std::uint8_t(rgb[component]);
    };
    const QByteArray bytes = fixtures::encodeJpeg(kind, kWidth, kHeight, sample);
    // An empty option set is passed, so the picture comes back at full size.
    const auto decoded = pictures::decodePicture(bytesOf(bytes), {});
    QVERIFY(decoded);
    QCOMPARE(decoded->format, PictureFormat::Jpeg);
    QCOMPARE(decoded->still.width, kWidth);
    QCOMPARE(decoded->still.height, kHeight);
    // Lossy, so colours are compared with a tolerance away from the edge
    // between the halves.
    for (int y = 0; y < kHeight; ++y) {
        // Columns 0, 5, 12, 19 and 31, all at least four pixels away from the edge at 16.
        for (const int x : {0, 5, kWidth / 2 - 4, kWidth / 2 + 3, kWidth - 1}) {
            const std::uint32_t pixel = decoded->still.pixel(x, y);
            const QColor &stored = x < kWidth / 2 ? left : right;
            // Scales each stored channel by K / 255; at K 255 the colour is unchanged.
            const QColor expected(stored.red() * black / 255, stored.green() * black / 255,
                                  stored.blue() * black / 255);
            // JPEG pixels always come out opaque.
            QCOMPARE(pixel >> 24, 0xffu);
            const int difference = std::max({std::abs(channelOf(pixel, 16) - expected.red()),
                                             std::abs(channelOf(pixel, 8) - expected.green()),
                                             std::abs(channelOf(pixel, 0) - expected.blue())});
            // A channel may be off by up to 8, because JPEG is lossy.
            if (difference > 8)
                QFAIL(qPrintable(QString("pixel (%1, %2) is %3").arg(x).arg(y).arg(pixel, 8, 16, QChar('0'))));
        }
    }
}

// Half a JPEG decodes to a picture of full size whose top rows match the complete file, and
// nothing is printed on the way.
void TestPictures::showsTheTopOfATruncatedJpeg()
{
    constexpr int kSize = 64;
    const QByteArray whole = fixtures::encodeJpeg(fixtures::JpegKind::Colour, kSize, kSize,
                                                  [](int x, int y, int component) {
                                                      // Red is full throughout and green and blue vary
                                                      // with x × y, so the picture has detail for the
                                                      // later rows to differ in.
                                                      return std::uint8_t(component == 0 ? 255 : (x * y) & 0x3f);
                                                  });
    StderrCapture capture;
    // The capture starts before decoding, so warnings about the truncated data would be caught.
    const auto decoded = pictures::decodePicture(bytesOf(whole.left(whole.size() / 2)), {});
    QVERIFY(capture.text().isEmpty());
    QVERIFY(decoded);
    QCOMPARE(decoded->still.width, kSize);
    QCOMPARE(decoded->still.height, kSize);
    const auto reference = pictures::decodePicture(bytesOf(whole), {});
    QVERIFY(reference);
    // Only the first 8 rows, one row of 8-pixel blocks, must match the complete file.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < kSize; ++x)
            QCOMPARE(decoded->still.pixel(x, y), reference->still.pixel(x, y));
    }
    // Still, the whole picture must differ, so the missing half is not filled in from anywhere.
    QVERIFY(decoded->still.pixels != reference->still.pixels);
}

namespace {

// A stored JPEG of 48 x 32 with a colour of its own in each quadrant:
// A top left, B top right, C bottom left, D bottom right.
constexpr int kStoredWidth = 48;
constexpr int kStoredHeight = 32;
// The colours of the four quadrants, by letter.
const QMap<QChar, QColor> kQuadrantColours = {
    {'A', QColor(220, 20, 20)}, {'B', QColor(20, 200, 20)}, {'C', QColor(20, 20, 220)}, {'D', QColor(230, 230, 30)}};

// The static local encodes the JPEG once, on first use, and every later row reuses it.
const QByteArray &quadrantJpeg()
{
    static const QByteArray bytes =
        fixtures::encodeJpeg(fixtures::JpegKind::Colour, kStoredWidth, kStoredHeight, [](int x, int y, int component) {
            // The right half adds 1 and the bottom half adds 2, so pixel (30, 20) is in quadrant
            // D.
            const QChar quadrant = QChar('A' + (x >= kStoredWidth / 2 ? 1 : 0) + (y >= kStoredHeight / 2 ? 2 : 0));
            const QColor colour = kQuadrantColours.value(quadrant);
            const int rgb[3] = {colour.red(), colour.green(), colour.blue()};
            return std::uint8_t(rgb[component]);
        });
    return bytes;
}

} // namespace

// One row per JPEG: the width and height the scaled decode must have.
void TestPictures::scaledJpegAveragesLikeTheFullOne_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("scaledWidth");
    QTest::addColumn<int>("scaledHeight");
    // A photo-like picture: gradients under waves of about 100 pixels.
    const fixtures::SampleSource photo = [](int x, int y, int component) {
        const double wave = 30 * std::sin(x * 0.07 + component) * std::cos(y * 0.05 - component);
        // A base that rises with x and y, differs per component and has a wave on top, clamped to
        // 0 to 255.
        return std::uint8_t(std::clamp(60 + x * 0.2 + y * 0.3 * (component + 1) + wave, 0.0, 255.0));
    };
    const auto jpeg = [&](fixtures::JpegKind kind, int width, int height) {
        // The last argument is the quality, 90 here.
        return fixtures::encodeJpeg(kind, width, height, photo, 90);
    };
    // 1/8 leaves 100 x 75, still over 24 x 24.
    QTest::newRow("colour 800 x 600, an eighth") << jpeg(fixtures::JpegKind::Colour, 800, 600) << 100 << 75;
    QTest::newRow("progressive 800 x 600, an eighth") << jpeg(fixtures::JpegKind::Progressive, 800, 600) << 100 << 75;
    // At quality 50 the DC step is 16: the DC must be read to its last bit.
    QTest::newRow("progressive 800 x 600 at quality 50, an eighth")
        << fixtures::encodeJpeg(fixtures::JpegKind::Progressive, 800, 600, photo, 50) << 100 << 75;
    // An eighth of 152 is 19, below 24, so a quarter is taken: 38 high, 160 wide.
    QTest::newRow("progressive 640 x 152, a quarter") << jpeg(fixtures::JpegKind::Progressive, 640, 152) << 160 << 38;
    QTest::newRow("grey 800 x 336, an eighth") << jpeg(fixtures::JpegKind::Grey, 800, 336) << 100 << 42;
    // 1/8 of 152 would be 19 high: a quarter, 38, is the smallest that covers 24.
    QTest::newRow("colour 640 x 152, a quarter") << jpeg(fixtures::JpegKind::Colour, 640, 152) << 160 << 38;
    // An eighth and a quarter of 60 are both below 24, so a half is taken: 45 x 30.
    QTest::newRow("colour 90 x 60, a half") << jpeg(fixtures::JpegKind::Colour, 90, 60) << 45 << 30;
    // A half would be 20 x 15, below 24, so the picture is decoded at full size.
    QTest::newRow("colour 40 x 30, full size") << jpeg(fixtures::JpegKind::Colour, 40, 30) << 40 << 30;
    // Sides the scale does not divide end in a partial block: allowed where
    // the shift it brings is under a sixteenth of a box pixel, else the next
    // larger scale, or full size.
    QTest::newRow("colour 3073 x 1600, an eighth") << jpeg(fixtures::JpegKind::Colour, 3073, 1600) << 385 << 200;
    // At a quarter, 3073 and 1601 round up to 769 and 401.
    QTest::newRow("colour 3073 x 1601, a quarter") << jpeg(fixtures::JpegKind::Colour, 3073, 1601) << 769 << 401;
    // A quarter of 150 is 37.5 and a half is 75 exactly; the row expects the half.
    QTest::newRow("colour 640 x 150, a half") << jpeg(fixtures::JpegKind::Colour, 640, 150) << 320 << 75;
    // 801 and 333 are odd, so every scale ends in a partial block; the row expects full size.
    QTest::newRow("grey 801 x 333, full size") << jpeg(fixtures::JpegKind::Grey, 801, 333) << 801 << 333;
    // The sides divide by 8, yet the CMYK row expects full size.
    QTest::newRow("CMYK 400 x 240, full size") << jpeg(fixtures::JpegKind::Cmyk, 400, 240) << 400 << 240;
    // Stored 150 x 640 and turned a quarter: upright 640 wide, so the scale
    // is chosen on the upright sides.
    QTest::newRow("sideways 152 x 640, a quarter")
        << fixtures::withApp1(jpeg(fixtures::JpegKind::Colour, 152, 640), fixtures::exifOrientationBlock(6, false)) << 160
        << 38;
}

// Decoded at the smallest DCT scale that covers the box, a JPEG averaged to
// the box's 24 x 24 is within 2 per channel of the full-size one averaged.
void TestPictures::scaledJpegAveragesLikeTheFullOne()
{
    // Decodes once at full size and once scaled, then averages both down to 24 x 24 and compares.
    QFETCH(QByteArray, bytes);
    QFETCH(int, scaledWidth);
    QFETCH(int, scaledHeight);
    constexpr int kBox = 24;
    const auto full = pictures::decodeJpeg(bytesOf(bytes));
    // Asks for a picture at least 24 x 24, which lets the decoder pick a smaller DCT scale.
    const auto scaled = pictures::decodeJpeg(bytesOf(bytes), pictures::MinimumSize{kBox, kBox});
    QVERIFY(full && scaled);
    QCOMPARE(scaled->width, scaledWidth);
    QCOMPARE(scaled->height, scaledHeight);
    // Averages the whole image into a new 24 x 24 image by area.
    const auto average = [](const pictures::Image &image) {
        pictures::Image small = *pictures::allocateImage(kBox, kBox);
        const pictures::PixelRect whole{0, 0, image.width, image.height};
        pictures::AreaScaler(whole, kBox, kBox, pictures::AreaScaler::Filter::Average).update(image, whole, small);
        return small;
    };
    const pictures::Image fromFull = average(*full);
    const pictures::Image fromScaled = average(*scaled);
    int largest = 0;
    // Only red, green and blue are compared, since JPEG pixels are opaque.
    for (std::size_t i = 0; i < fromFull.pixels.size(); ++i)
        for (int shift : {16, 8, 0})
            largest = std::max(largest, std::abs(channelOf(fromFull.pixels[i], shift) - channelOf(fromScaled.pixels[i], shift)));
    QVERIFY2(largest <= 2, qPrintable(QStringLiteral("a channel differs by %1").arg(largest)));
}

// A progressive stream read only for its DC scans, cut at any length: an
// eighth of its size or nothing, and never a word on the terminal.
void TestPictures::scaledProgressiveJpegCutAnywhere()
{
    // An eighth of 256 x 192 is 32 x 24, which covers 24 x 24.
    const QByteArray whole = fixtures::encodeJpeg(fixtures::JpegKind::Progressive, 256, 192,
                                                  [](int x, int y, int component) { return std::uint8_t(x + y * component); });
    StderrCapture capture;
    // Cuts in steps of 97 bytes, starting from an empty file.
    for (qsizetype length = 0; length <= whole.size(); length += 97) {
        const QByteArray cut(whole.constData(), length);
        const auto image = pictures::decodeJpeg(bytesOf(cut), pictures::MinimumSize{24, 24});
        // A cut file may be refused outright. If it is not refused, it must have exactly the
        // eighth size.
        if (image) {
            QCOMPARE(image->width, 32);
            QCOMPARE(image->height, 24);
        }
    }
    // The steps of 97 may never hit the full length, so the complete file is checked on its own.
    QVERIFY(pictures::decodeJpeg(bytesOf(whole), pictures::MinimumSize{24, 24}));
    // One capture spans every cut, so a warning from any of them fails the test.
    QVERIFY(capture.text().isEmpty());
}

// One row per EXIF orientation and byte order, then broken or misplaced EXIF blocks that must
// leave the picture as stored.
void TestPictures::turnsJpegUpright_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("quadrants"); // upright: top left, top right, bottom left, bottom right

    // Where each stored quadrant lands once the picture is upright.
    const char *const upright[] = {"ABCD", "BADC", "DCBA", "CDAB", "ACBD", "CADB", "DBCA", "BDAC"};
    for (int orientation = 1; orientation <= 8; ++orientation) {
        for (const bool bigEndian : {false, true}) {
            QTest::addRow("orientation %d, %s", orientation, bigEndian ? "big-endian" : "little-endian")
                << fixtures::withApp1(quadrantJpeg(), fixtures::exifOrientationBlock(orientation, bigEndian))
                << QString(upright[orientation - 1]);
        }
    }

    const QByteArray turned = fixtures::exifOrientationBlock(6, false);
    // Copies the orientation-6 block, overwrites bytes starting at the given offset, and attaches
    // it to the JPEG.
    const auto patched = [&](qsizetype at, const QByteArray &bytes) {
        QByteArray block = turned;
        block.replace(at, bytes.size(), bytes);
        return fixtures::withApp1(quadrantJpeg(), block);
    };
    // Offsets into the block: 6 "Exif\0\0", then the TIFF header at 6, the
    // IFD count at 14, the orientation entry at 28 (type at 30, value at 36).
    QTest::newRow("no EXIF block") << quadrantJpeg() << "ABCD";
    // Values outside 1 to 8 leave the picture as stored, whatever the byte order.
    QTest::newRow("value 0") << fixtures::withApp1(quadrantJpeg(), fixtures::exifOrientationBlock(0, false)) << "ABCD";
    QTest::newRow("value 9") << fixtures::withApp1(quadrantJpeg(), fixtures::exifOrientationBlock(9, true)) << "ABCD";
    // The entry type is changed to 4, a long, and such an entry is ignored.
    QTest::newRow("stored as a long") << patched(30, QByteArray("\x04\x00", 2)) << "ABCD";
    // IM is neither of the two TIFF byte-order marks, II and MM.
    QTest::newRow("byte order IM") << patched(6, "IM") << "ABCD";
    // A TIFF magic of 43 in place of 42 is not accepted.
    QTest::newRow("TIFF magic 43") << patched(8, QByteArray("\x2b\x00", 2)) << "ABCD";
    QTest::newRow("first IFD past the end") << patched(10, QByteArray("\xff\xff\xff\xff", 4)) << "ABCD";
    QTest::newRow("IFD count leaves the tag out") << patched(14, QByteArray("\x01\x00", 2)) << "ABCD";
    // The block is cut at 34 bytes, before the value at 36.
    QTest::newRow("block cut inside the tag")
        << fixtures::withApp1(quadrantJpeg(), turned.left(34)) << "ABCD";
    // The two zero bytes after Exif are overwritten with xx.
    QTest::newRow("Exif without its zero bytes") << patched(4, "xx") << "ABCD";
    // The block turns the picture even when another APP1 segment carrying an XMP namespace string
    // sits next to it, so the result is orientation 6's CADB.
    QTest::newRow("after another APP1 segment")
        << fixtures::withApp1(fixtures::withApp1(quadrantJpeg(), turned), "http://ns.adobe.com/xap/1.0/") << "CADB";
}

// Decodes each row's JPEG with nothing printed, then checks the size and the colour at the centre
// of each upright quadrant.
void TestPictures::turnsJpegUpright()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, quadrants);

    StderrCapture capture;
    const auto decoded = pictures::decodePicture(bytesOf(bytes), {});
    QCOMPARE(capture.text(), QByteArray());
    QVERIFY(decoded);
    const pictures::Image &image = decoded->still;
    // Orientations 5 to 8 turn the stored picture by a quarter.
    const bool sideways = QStringLiteral("ACBD CADB DBCA BDAC").contains(quadrants);
    QCOMPARE(image.width, sideways ? kStoredHeight : kStoredWidth);
    QCOMPARE(image.height, sideways ? kStoredWidth : kStoredHeight);
    for (int i = 0; i < 4; ++i) {
        // The centre of quadrant i: for a 48 x 32 picture, x is 12 or 36 and y is 8 or 24.
        const int x = image.width / 4 + (i % 2) * image.width / 2;
        const int y = image.height / 4 + (i / 2) * image.height / 2;
        const std::uint32_t pixel = image.pixel(x, y);
        const QColor expected = kQuadrantColours.value(quadrants[i]);
        const int difference = std::max({std::abs(channelOf(pixel, 16) - expected.red()),
                                         std::abs(channelOf(pixel, 8) - expected.green()),
                                         std::abs(channelOf(pixel, 0) - expected.blue())});
        // Each channel may be off by up to 12, which allows for JPEG loss in 24 x 16 blocks of
        // flat colour.
        QVERIFY2(difference <= 12, qPrintable(QStringLiteral("quadrant %1 is %2, expected %3")
                                                  .arg(i)
                                                  .arg(pixel, 8, 16, QChar('0'))
                                                  .arg(quadrants[i])));
    }
}

// Each row is broken bytes with the kind of refusal decodePicture must give.
void TestPictures::rejectsBadBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Refusal>("refusal");

    // 64 x 64 RGB noise, so the compressed data is long enough to be cut at 100 bytes.
    fixtures::PngFixture noise{64, 64, PNG_COLOR_TYPE_RGB, 8, false, {}, {}, {}};
    for (int i = 0; i < 64 * 64 * 3; ++i)
        noise.samples.push_back(std::uint16_t((i * 7919) % 251));
    const QByteArray pngBytes = fixtures::encodePng(noise);
    const auto grey = [](int x, int y, int) { return std::uint8_t(x ^ y); };
    const QByteArray jpeg = fixtures::encodeJpeg(fixtures::JpegKind::Grey, 16, 16, grey);
    QByteArray badCrc = pngBytes;
    // The 8-byte signature, the 4-byte length, the 4-byte type and the 13 header bytes put the
    // first CRC byte at offset 29.
    badCrc[29] = char(badCrc[29] ^ 0x55); // inside the IHDR CRC
    QByteArray jpegTooWide = jpeg;
    // The SOF0 marker. After the marker, the length and precision (1 byte) and the height (2
    // bytes), the width sits at offsets 7 and 8.
    const qsizetype frame = jpegTooWide.indexOf("\xff\xc0");
    jpegTooWide[frame + 7] = char(0x40); // width 16385 (0x4001)
    jpegTooWide[frame + 8] = char(0x01);

    QTest::newRow("empty") << QByteArray() << Refusal::NotAPicture;
    QTest::newRow("5 bytes") << hex("89504e470d") << Refusal::NotAPicture;
    QTest::newRow("text file") << QByteArray("A plain text file, long enough to be recognised.\n")
                               << Refusal::NotAPicture;
    QTest::newRow("png cut after 100 bytes") << pngBytes.left(100) << Refusal::CutShort;
    QTest::newRow("png signature only") << pngBytes.left(8) << Refusal::CutShort;
    QTest::newRow("png with a bad header crc") << badCrc << Refusal::NotAPicture;
    QTest::newRow("png wider than 16384") << fixtures::pngHeaderOnly(16385, 1) << Refusal::CutShort;
    // 16384 × 4097 = 67,125,248 pixels, which exceeds 64 × 1024 × 1024 = 67,108,864.
    QTest::newRow("png of more than 64 megapixels") << fixtures::pngHeaderOnly(16384, 4097) << Refusal::CutShort;
    // libpng reads a header up to the start of the data: the size is then
    // known and refused, whatever the data would be.
    const QByteArray dataStart("\0\0\0\0IDAT", 8);
    QTest::newRow("png wider than 16384, data following")
        << fixtures::pngHeaderOnly(16385, 1) + dataStart << Refusal::TooLarge;
    QTest::newRow("png of more than 64 megapixels, data following")
        << fixtures::pngHeaderOnly(16384, 4097) + dataStart << Refusal::TooLarge;
    // A valid small header with no data is merely short, not refused for its size.
    QTest::newRow("png header without data") << fixtures::pngHeaderOnly(4, 4) << Refusal::CutShort;
    QTest::newRow("jpeg cut inside its header") << jpeg.left(40) << Refusal::CutShort;
    QTest::newRow("jpeg start marker and garbage") << hex("ffd8000102030405060708090a") << Refusal::CutShort;
    QTest::newRow("jpeg wider than 16384") << jpegTooWide << Refusal::TooLarge;
    // A JPEG with two components is no picture this decoder takes.
    QTest::newRow("jpeg with two components")
        << fixtures::encodeJpeg(fixtures::JpegKind::TwoComponents, 16, 16, grey) << Refusal::NotAPicture;

    // A 16 x 16 lossy still WebP, all of it one half-transparent colour.
    const auto webpStill = toArray(webp_fixtures::stillFile(16, 16, std::vector<std::uint32_t>(256, 0x80336699u),
                                                          webp_fixtures::Compression::Lossy));
    // An 8 x 8 animation: a red frame filling it, then a blue 4 x 4 frame at (2, 2).
    const auto webpAnimation = toArray(webp_fixtures::animationFile(
        8, 8, {webp_fixtures::solidFrame(0, 0, 8, 8, 0xffff0000u, 100), webp_fixtures::solidFrame(2, 2, 4, 4, 0xff0000ffu, 100)}));
    QByteArray badSignature = webpStill;
    badSignature[webpStill.indexOf("VP8 ") + 11] = 0; // the key frame's start code 9d 01 2a
    QByteArray badFrame = webpAnimation;
    badFrame[webpAnimation.lastIndexOf("VP8L") + 8] = 0; // the lossless signature byte 2f
    QTest::newRow("webp cut in half") << webpStill.left(webpStill.size() / 2) << Refusal::CutShort;
    // Losing even the last byte counts as cut short.
    QTest::newRow("webp one byte short") << webpStill.chopped(1) << Refusal::CutShort;
    QTest::newRow("webp header only") << webpStill.left(12) << Refusal::CutShort;
    QTest::newRow("webp with a broken start code") << badSignature << Refusal::NotAPicture;
    // A valid RIFF WEBP header whose only chunk is of an unknown type.
    QTest::newRow("webp with an unknown chunk only")
        << QByteArray("RIFF\x0c\0\0\0WEBPXXXX\0\0\0\0", 20) << Refusal::NotAPicture;
    QTest::newRow("animated webp one byte short") << webpAnimation.chopped(1) << Refusal::CutShort;
    QTest::newRow("animated webp with a broken frame") << badFrame << Refusal::NotAPicture;

    // A 1 x 1 screen without a global table, then a frame.
    const QByteArray gifHead = hex("474946383961010001000000");
    QTest::newRow("gif descriptor cut after its separator") << gifHead + hex("002c00") << Refusal::CutShort;
    QTest::newRow("gif frame wider than 16384")
        << gifHead + hex("002c0000000001400100000200") << Refusal::TooLarge;
    QTest::newRow("gif screen wider than 16384") << hex("474946383961014001000000002c") + QByteArray(16, '\0')
                                                 << Refusal::TooLarge;
    // A header and trailer with no frame between them hold nothing to show.
    QTest::newRow("gif header and trailer") << gifHead + hex("003b") << Refusal::NotAPicture;
    QTest::newRow("bitmap cut inside its rows")
        << hex("424d00000000000000003600000028000000")
           + hex("100000001000000001001800000000000000000000000000000000000000000000000000")
           + QByteArray(100, '\x7f')
        << Refusal::CutShort;
    QTest::newRow("bitmap wider than 16384")
        << hex("424d00000000000000003600000028000000")
           + hex("014000000100000001001800000000000000000000000000000000000000000000000000")
        << Refusal::TooLarge;
    QTest::newRow("icon whose entry lies past the end")
        << hex("0000010001002020000001002000a8100000160000000000") << Refusal::CutShort;
    // A 2-colour PCX whose rows are missing is refused as no picture, not as cut short.
    QTest::newRow("pcx of 2 colours, rows missing")
        << hex("0a0301010000000007000700") + QByteArray(116, '\0') << Refusal::NotAPicture;
}

// Every row must be refused with its expected reason and print nothing.
void TestPictures::rejectsBadBytes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Refusal, refusal);
    StderrCapture capture;
    const auto decoded = pictures::decodePicture(bytesOf(bytes), {});
    // The capture is read before the checks, so the output is recorded even when a check fails.
    const QByteArray printed = capture.text();
    QVERIFY(!decoded);
    QCOMPARE(decoded.refusal(), refusal);
    QCOMPARE(printed, QByteArray());
}

// The integer blend against the floating-point rule it replaces, over every
// alpha, colour and background value.
void TestPictures::blendsExactlyAsTheFloatingPointRule()
{
    const double alphaScale = double(1.0f / 255.0f);
    for (std::uint32_t alpha = 0; alpha < 256; ++alpha) {
        // The same single-precision 1/255, widened to double, as in
        // decodePictureUsesTheFormatsDecoder.
        const double opacity = double(alpha) * alphaScale;
        for (std::uint32_t color = 0; color < 256; ++color) {
            for (std::uint32_t background = 0; background < 256; ++background) {
                const std::uint32_t expected = alpha == 255
                    ? color
                    : std::uint32_t(std::trunc(double(color) * opacity + double(background) * (1.0 - opacity)));
                // The channel under test in each place, the others at extremes.
                const std::uint32_t pixel = alpha << 24 | color << 16 | (255 - color) << 8 | color;
                const std::uint32_t under = background << 16 | (255 - background) << 8 | background;
                const std::uint32_t blended = pictures::blendOverBackground(pixel, under);
                // Fails at the first mismatch, naming the alpha, colour and background.
                if (((blended >> 16) & 0xff) != expected || (blended & 0xff) != expected) {
                    QFAIL(qPrintable(QStringLiteral("alpha %1, colour %2 over %3: %4, expected %5")
                                         .arg(alpha)
                                         .arg(color)
                                         .arg(background)
                                         .arg((blended >> 16) & 0xff)
                                         .arg(expected)));
                }
            }
        }
    }
}

// Needs no windows, so a core application is enough.
QTEST_GUILESS_MAIN(TestPictures)
#include "test_pictures.moc"
