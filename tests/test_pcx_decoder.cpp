// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The PCX decoder: 256-colour, two-colour and 24-bit pictures against
// pixels spelled out here, 24-bit files as netpbm, ImageMagick and ffmpeg
// write them against netpbm's reading, and the files it refuses.

#include "card_window/pictures/decoders.h"
#include "tests/decoder_test_support.h"

#include <QFile>
#include <QDir>
#include <QImage>
#include <QtTest>

using namespace decoder_test;
using still_fixtures::Pcx;

namespace {

// 256 colours without the byte 0C anywhere, so that a file cut short never
// finds a marker by chance.
std::vector<std::uint32_t> palette256()
{
    // Each colour is i times a fixed odd constant, kept to 24 bits. Any byte equal to 0x0c has its
    // low bit flipped, becoming 0x0d.
    std::vector<std::uint32_t> colours;
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t colour = (i * 0x9e3779b1u) & 0xffffffu;
        for (int shift = 0; shift < 24; shift += 8)
            if (((colour >> shift) & 0xff) == 0x0c)
                colour ^= 0x01u << shift;
        colours.push_back(colour);
    }
    return colours;
}

// Scan lines of bytesPerLine bytes; the pixels past the width are padding
// that must not show, so it gets a value of its own. Values from 0xbd to 0xc3
// and runs of every length up to 70 appear.
std::vector<still_fixtures::Bytes> lines8(int width, int height, int bytesPerLine)
{
    // Row 1 holds 0xbd to 0xc3, across 0xc0, from where a byte has its top two bits set and must
    // be written as a run. Row 2 runs 0xc7 for 70 bytes, longer than one PCX run of at most 63, so
    // it has to be split.
    std::vector<still_fixtures::Bytes> lines;
    for (int y = 0; y < height; ++y) {
        still_fixtures::Bytes line;
        for (int x = 0; x < bytesPerLine; ++x) {
            if (x >= width)
                line.push_back(0xee);
            else if (y == 1)
                line.push_back(std::uint8_t(0xbd + x % 7));
            else if (y == 2)
                line.push_back(x < 70 ? 0xc7 : 0x05);
            else
                line.push_back(std::uint8_t((x * 7 + y * 31) % 200));
        }
        lines.push_back(line);
    }
    return lines;
}

Pcx pcx256(int width, int height, int bytesPerLine)
{
    Pcx pcx;
    // Version 5 with 8 bits per pixel is the 256-colour form with the palette after the data;
    // version 0 is also accepted below.
    pcx.version = 5;
    pcx.bitsPerPixel = 8;
    pcx.xMax = std::uint16_t(width - 1);
    pcx.yMax = std::uint16_t(height - 1);
    pcx.bytesPerLine = std::uint16_t(bytesPerLine);
    pcx.lines = lines8(width, height, bytesPerLine);
    pcx.palette = palette256();
    return pcx;
}

Pcx pcx2(int width, int height, int bytesPerLine)
{
    Pcx pcx;
    pcx.version = 3;
    pcx.bitsPerPixel = 1;
    pcx.xMax = std::uint16_t(width - 1);
    pcx.yMax = std::uint16_t(height - 1);
    pcx.bytesPerLine = std::uint16_t(bytesPerLine);
    for (int y = 0; y < height; ++y) {
        still_fixtures::Bytes line;
        for (int i = 0; i < bytesPerLine; ++i)
            line.push_back(std::uint8_t(0x5a ^ (y * 0x31) ^ (i * 0x17)));
        pcx.lines.push_back(line);
    }
    return pcx;
}

// Three planes of 8 bits: each scan line is a red, a green and a blue line
// of bytesPerLine bytes, their padding bytes apart from every colour.
Pcx pcx24(int width, int height, int bytesPerLine)
{
    // Starts from the 256-colour lines as the red plane, then appends green (red XOR 0x5f) and
    // blue (255 - red). The palette is dropped because three planes carry their colour directly.
    Pcx pcx = pcx256(width, height, bytesPerLine);
    pcx.planes = 3;
    pcx.palette.clear();
    for (still_fixtures::Bytes &line : pcx.lines) {
        const still_fixtures::Bytes red = line;
        for (std::uint8_t value : red)
            line.push_back(std::uint8_t(value ^ 0x5f));
        for (std::uint8_t value : red)
            line.push_back(std::uint8_t(255 - value));
    }
    return pcx;
}

QList<quint32> expected(const Pcx &pcx)
{
    // The window bounds are inclusive, so xMin 10 and xMax 15 give a width of 6.
    const int width = pcx.xMax - pcx.xMin + 1;
    const int height = pcx.yMax - pcx.yMin + 1;
    QList<quint32> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t *line = pcx.lines[std::size_t(y)].data();
            // The green and blue bytes of pixel x sit bytesPerLine and 2 * bytesPerLine after the
            // red one, so any padding between planes is skipped.
            if (pcx.planes == 3)
                pixels.append(0xff000000u | std::uint32_t(line[x]) << 16
                              | std::uint32_t(line[pcx.bytesPerLine + x]) << 8 | line[2 * pcx.bytesPerLine + x]);
            else if (pcx.bitsPerPixel == 8)
                pixels.append(0xff000000u | pcx.palette[line[x]]);
            else
                pixels.append((line[x / 8] >> (7 - x % 8)) & 1 ? 0xffffffffu : 0xff000000u);
        }
    return pixels;
}

void addDecodes(const char *name, const Pcx &pcx)
{
    QTest::newRow(name) << toByteArray(still_fixtures::pcxFile(pcx)) << pcx.xMax - pcx.xMin + 1 << pcx.yMax - pcx.yMin + 1
                        << expected(pcx);
}

} // namespace

class TestPcxDecoder : public QObject {
    Q_OBJECT
private slots:
    void decodes_data();
    void decodes();
    void decodesWrittenFiles_data();
    void decodesWrittenFiles();
    void rejects_data();
    void rejects();
    void readsAsNetpbmDoes_data();
    void readsAsNetpbmDoes();
};

void TestPcxDecoder::decodes_data()
{
    addDecodedColumns();

    // 5 pixels with 6 bytes per line leave one padding byte; 80 pixels make room for row 2's run
    // of 70.
    addDecodes("256 colours, 5x3", pcx256(5, 3, 6));
    addDecodes("256 colours, 80x4, long runs", pcx256(80, 4, 80));
    // 12 bytes per line for 7 pixels leave 5 padding bytes of 0xee, which must not show.
    addDecodes("256 colours, padding bytes past the width", pcx256(7, 3, 12));
    addDecodes("256 colours, 1x1", pcx256(1, 1, 2));
    {
        Pcx pcx = pcx256(6, 3, 6);
        // Only the difference of the bounds matters; the window's position at (10, 300) does not
        // move the picture.
        pcx.xMin = 10;
        pcx.xMax = 15;
        pcx.yMin = 300;
        pcx.yMax = 302;
        addDecodes("256 colours, window not at 0, 0", pcx);
    }
    {
        Pcx pcx = pcx256(9, 4, 10);
        // Every byte is 0x21, so with runsAcrossLines set the fixture can let one run cover the
        // end of one line and the start of the next.
        pcx.runsAcrossLines = true;
        for (still_fixtures::Bytes &line : pcx.lines)
            std::fill(line.begin(), line.end(), 0x21);
        addDecodes("256 colours, a run across scan lines", pcx);
    }
    {
        Pcx pcx = pcx256(5, 3, 6);
        // Version 0 still decodes as 256 colours here, because the palette follows the data.
        pcx.version = 0;
        addDecodes("256 colours, version 0", pcx);
    }
    // 16 pixels fill 2 bytes exactly, while 11 pixels leave 5 unused bits in the second byte.
    addDecodes("2 colours, 16x3", pcx2(16, 3, 2));
    addDecodes("2 colours, 11x3", pcx2(11, 3, 2));
    addDecodes("2 colours, 13x2, padded lines", pcx2(13, 2, 4));
    addDecodes("2 colours, 1x1", pcx2(1, 1, 2));
    {
        // 64 pixels make 8 bytes of 0xf0 per line, all equal, so a run can span line ends.
        Pcx pcx = pcx2(64, 5, 8);
        pcx.runsAcrossLines = true;
        for (still_fixtures::Bytes &line : pcx.lines)
            std::fill(line.begin(), line.end(), 0xf0);
        addDecodes("2 colours, a run across scan lines", pcx);
    }
    {
        // Bytes after the image data of a two-colour picture are not read.
        Pcx pcx = pcx2(8, 2, 2);
        still_fixtures::Bytes bytes = still_fixtures::pcxFile(pcx);
        // Fifty 0x0c bytes appended look like a palette marker, but a two-colour picture reads no
        // palette.
        bytes.insert(bytes.end(), 50, 0x0c);
        QTest::newRow("2 colours, bytes after the data") << toByteArray(bytes) << 8 << 2 << expected(pcx);
    }
    addDecodes("24 bits, 5x3", pcx24(5, 3, 6));
    addDecodes("24 bits, 80x4, long runs", pcx24(80, 4, 80));
    // One byte per line, an odd count, with each line holding three planes of one byte.
    addDecodes("24 bits, 1x1", pcx24(1, 1, 1));
    {
        Pcx pcx = pcx24(9, 4, 10);
        pcx.runsAcrossLines = true;
        addDecodes("24 bits, runs across planes and scan lines", pcx);
        // Some writers append a palette to any picture; it plays no part.
        pcx.palette = palette256();
        addDecodes("24 bits, a palette after the data", pcx);
    }
}

void TestPcxDecoder::decodes()
{
    verifyDecodes([](pictures::Bytes bytes) { return pictures::decodePcx(bytes); });
}

// 24-bit files from the three writers, each against pcxtoppm's reading of
// it (see tests/data/pcx24/README.md).
void TestPcxDecoder::decodesWrittenFiles_data()
{
    addDecodedColumns();
    // TEST_DATA_DIR is given at build time. Each .pcx file is paired with the .ppm reading of the
    // same name.
    const QDir folder(QStringLiteral(TEST_DATA_DIR "/pcx24"));
    for (const QString &name : folder.entryList({QStringLiteral("*.pcx")})) {
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QImage reading(folder.filePath(QString(name).replace(QStringLiteral(".pcx"), QStringLiteral(".ppm"))));
        QVERIFY(!reading.isNull());
        // Converted to ARGB32 so that pixel() values are in the decoder's 0xAARRGGBB form, opaque.
        reading.convertTo(QImage::Format_ARGB32);
        QList<quint32> pixels;
        for (int y = 0; y < reading.height(); ++y)
            for (int x = 0; x < reading.width(); ++x)
                pixels.append(reading.pixel(x, y));
        QTest::newRow(qPrintable(name)) << file.readAll() << reading.width() << reading.height() << pixels;
    }
}

void TestPcxDecoder::decodesWrittenFiles()
{
    verifyDecodes([](pictures::Bytes bytes) { return pictures::decodePcx(bytes); });
}

void TestPcxDecoder::rejects_data()
{
    QTest::addColumn<QByteArray>("bytes");

    {
        Pcx pcx = pcx24(5, 3, 6);
        // With 6 bytes per line for 5 pixels, the byte dropped is padding in the blue plane, yet
        // the file must still be refused.
        pcx.lines.back().pop_back();
        addRejects("24 bits, the last blue line one byte short", still_fixtures::pcxFile(pcx));
        pcx = pcx24(5, 3, 6);
        // Only one or three planes of 8 bits are accepted, not four or two.
        pcx.planes = 4;
        addRejects("four planes of 8 bits", still_fixtures::pcxFile(pcx));
        pcx.planes = 2;
        addRejects("two planes of 8 bits", still_fixtures::pcxFile(pcx));
        pcx.planes = 3;
        // A width of 5 with 4 bytes per plane leaves a pixel with no byte.
        pcx.bytesPerLine = 4;
        addRejects("24 bits, bytes per line shorter than the width", still_fixtures::pcxFile(pcx));
    }
    {
        Pcx pcx = pcx2(16, 3, 2);
        // With 1 bit per pixel only one plane is accepted; four planes and zero planes are
        // refused.
        pcx.planes = 4;
        addRejects("four planes of 1 bit", still_fixtures::pcxFile(pcx));
        pcx.planes = 0;
        addRejects("no plane", still_fixtures::pcxFile(pcx));
    }
    // Depths other than 1 and 8 per plane are refused.
    for (std::uint8_t bits : {2, 4, 24}) {
        Pcx pcx = pcx2(16, 3, 4);
        pcx.bitsPerPixel = bits;
        addRejects(qPrintable(QStringLiteral("%1 bits per pixel").arg(bits)), still_fixtures::pcxFile(pcx));
    }
    {
        Pcx pcx = pcx256(5, 3, 6);
        // The byte before the 768-byte palette must be 0x0c; with 0x0b it is not taken as a
        // palette.
        pcx.marker = 0x0b;
        addRejects("256 colours, no 0C marker", still_fixtures::pcxFile(pcx));
        still_fixtures::Bytes bytes = still_fixtures::pcxFile(pcx256(5, 3, 6));
        // Dropping the last byte leaves the palette 767 bytes long.
        bytes.pop_back();
        addRejects("256 colours, palette one byte short", bytes);
        pcx = pcx256(5, 3, 6);
        pcx.palette.clear();
        addRejects("256 colours, no palette", still_fixtures::pcxFile(pcx));
        pcx = pcx256(5, 3, 6);
        // The header promises 3 lines but only 2 are encoded.
        pcx.lines.pop_back();
        addRejects("256 colours, last line missing", still_fixtures::pcxFile(pcx));
        pcx = pcx256(5, 3, 6);
        pcx.bytesPerLine = 4;
        for (still_fixtures::Bytes &line : pcx.lines)
            line.resize(4);
        addRejects("bytes per line shorter than the width", still_fixtures::pcxFile(pcx));
        pcx = pcx256(5, 3, 6);
        pcx.xMin = 5;
        pcx.xMax = 4;
        addRejects("xMax before xMin", still_fixtures::pcxFile(pcx));
        pcx = pcx256(5, 3, 6);
        pcx.yMin = 3;
        pcx.yMax = 0;
        addRejects("yMax before yMin", still_fixtures::pcxFile(pcx));
        pcx = pcx256(5, 3, 6);
        pcx.xMax = 65535;
        pcx.bytesPerLine = 65535;
        // 65536 pixels wide, refused by the header alone.
        addRejects("65536 wide, past the side cap", still_fixtures::pcxFile(pcx));
        pcx = pcx256(5, 3, 6);
        // 8192 x 8192 passes the size checks, but three encoded lines cannot fill it, so the data
        // must run out and be refused.
        pcx.xMax = 8191;
        pcx.yMax = 8191;
        pcx.bytesPerLine = 8192;
        addRejects("8192 x 8192, within the caps, from a few bytes", still_fixtures::pcxFile(pcx));
    }
    {
        Pcx pcx = pcx2(16, 3, 2);
        pcx.lines.back().pop_back();
        addRejects("2 colours, last line one byte short", still_fixtures::pcxFile(pcx));
        still_fixtures::Bytes bytes = still_fixtures::pcxFile(pcx2(16, 3, 2));
        // Byte 2 is the encoding, and 0 is not run-length encoding. Byte 0, the manufacturer, must
        // be 0x0a rather than 0x0b.
        bytes[2] = 0;
        addRejects("encoding 0", bytes);
        bytes = still_fixtures::pcxFile(pcx2(16, 3, 2));
        bytes[0] = 0x0b;
        addRejects("manufacturer 0B", bytes);
        bytes = still_fixtures::pcxFile(pcx2(16, 3, 2));
        // Keeps only the 128-byte header, with no image data after it.
        bytes.resize(128);
        addRejects("header only", bytes);
    }
    addRejects("empty", {});
}

void TestPcxDecoder::rejects()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(!pictures::decodePcx(span(bytes)));
    // decodePicture must also refuse the bytes, so no other decoder takes them.
    QVERIFY(!pictures::decodePicture(span(bytes), {}));
}

void TestPcxDecoder::readsAsNetpbmDoes_data()
{
    QTest::addColumn<QString>("name");
    // Each name is a .pcx file with a .reading.png beside it in the pcx folder.
    for (const char *name : {"netpbm-8bit", "im-8bit", "netpbm-1bit-v3"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Files other programs wrote, against netpbm's reading of them.
void TestPcxDecoder::readsAsNetpbmDoes()
{
    QFETCH(QString, name);
    const QString folder = QStringLiteral(TEST_DATA_DIR "/pcx/");
    QFile file(folder + name + QStringLiteral(".pcx"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // RGB32 makes every reference pixel opaque, matching the opaque pixels a PCX decodes to.
    const QImage reading = QImage(folder + name + QStringLiteral(".reading.png")).convertToFormat(QImage::Format_RGB32);
    QVERIFY(!reading.isNull());
    const auto image = pictures::decodePcx(span(bytes));
    QVERIFY(image);
    // Sizes are compared first, so that the pixel loop never reads outside the decoded image.
    QCOMPARE(QSize(image->width, image->height), reading.size());
    for (int y = 0; y < reading.height(); ++y)
        for (int x = 0; x < reading.width(); ++x)
            QCOMPARE(image->pixel(x, y), std::uint32_t(reading.pixel(x, y)));
}

QTEST_GUILESS_MAIN(TestPcxDecoder)
#include "test_pcx_decoder.moc"
