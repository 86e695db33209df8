// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Hand-made hostile inputs for the bitmap, icon, PCX, WebP, animated PNG, HEIF
// and JPEG XL decoders: sizes whose products overflow, sizes past the caps,
// counts and offsets past the end, headers cut short, and good files cut at
// every length. Each gives no picture, through the decoder and through the
// whole set-picture path, without a crash and without a large allocation (the
// caps are checked before any pixel memory is asked for). A GIF cut short
// keeps the frames it holds, and so does a JPEG XL animation cut in its last
// frame, so these need only play without touching memory they should not; an
// animated PNG whose animation is broken, by a cut or by frames outside its
// canvas, shows its still.

#include "card_window/pictures/apng.h"
#include "card_window/pictures/decoders.h"
#include "card_window/pictures/gif.h"
#include "card_window/pictures/gif_player.h"
#include "card_window/pictures/webp.h"
#include "card_window/pictures/webp_player.h"
#include "tests/apng_fixtures.h"
#include "tests/decoder_test_support.h"
#include "tests/gif_fixtures.h"
#include "tests/webp_fixtures.h"

#include <QFile>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <cstdlib>
#include <limits>
#include <new>

// The largest single allocation made while watching, to show that a small
// file never makes a decoder ask for the memory its header claims. Every
// form of new and delete is replaced, so that memory is always given back by
// the family that gave it (the library's temporary buffers use the nothrow
// forms).
namespace {
std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};

void *allocate(std::size_t size) noexcept
{
    if (g_watching.load(std::memory_order_relaxed)) {
        std::size_t largest = g_largest.load(std::memory_order_relaxed);
        while (size > largest && !g_largest.compare_exchange_weak(largest, size))
        {
        }
    }
    return std::malloc(size ? size : 1);
}

void *allocateOrThrow(std::size_t size)
{
    if (void *memory = allocate(size))
        return memory;
    throw std::bad_alloc();
}
} // namespace

void *operator new(std::size_t size)
{
    return allocateOrThrow(size);
}
void *operator new[](std::size_t size)
{
    return allocateOrThrow(size);
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept
{
    return allocate(size);
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept
{
    return allocate(size);
}
void operator delete(void *memory) noexcept
{
    std::free(memory);
}
void operator delete[](void *memory) noexcept
{
    std::free(memory);
}
void operator delete(void *memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete[](void *memory, std::size_t) noexcept
{
    std::free(memory);
}
void operator delete(void *memory, const std::nothrow_t &) noexcept
{
    std::free(memory);
}
void operator delete[](void *memory, const std::nothrow_t &) noexcept
{
    std::free(memory);
}

using namespace decoder_test;
using still_fixtures::Dib;

namespace {

using Decoder = pictures::Result<pictures::Image> (*)(pictures::Bytes);

enum class Kind { Bitmap, Icon, Pcx, Webp, Gif, Apng, Heif, Jxl };

// A still, or an empty image for an animation, which is also a picture.
pictures::Result<pictures::Image> decodeStillOrAnimation(pictures::Bytes bytes)
{
    auto picture = pictures::decodePicture(bytes, {});
    if (!picture)
        return picture.refusal();
    return std::move(picture->still);
}

Decoder decoderOf(Kind kind)
{
    switch (kind) {
    case Kind::Bitmap:
        return pictures::decodeBitmap;
    case Kind::Icon:
        return pictures::decodeIcon;
    case Kind::Pcx:
        return pictures::decodePcx;
    case Kind::Heif:
        return pictures::decodeHeif;
    case Kind::Webp:
    case Kind::Gif:
    case Kind::Apng:
    case Kind::Jxl:
        return decodeStillOrAnimation;
    }
    return nullptr;
}

// A bitmap file header and information header with the given fields and
// nothing after them but extra bytes.
still_fixtures::Bytes bitmapHeader(std::int32_t width, std::int32_t height, int bits, std::uint32_t colorsUsed = 0,
                             std::uint32_t dataOffset = 54, std::size_t extra = 64)
{
    still_fixtures::Writer w;
    w.u8('B').u8('M').u32(0).u16(0).u16(0).u32(dataOffset);
    w.u32(40).i32(width).i32(height).u16(1).u16(unsigned(bits)).u32(0).u32(0).i32(0).i32(0).u32(colorsUsed).u32(0);
    w.zeros(extra);
    return w.bytes;
}

// An icon whose one entry is a bitmap header with the given fields.
still_fixtures::Bytes iconWithHeader(std::int32_t width, std::int32_t height, int bits, std::uint32_t colorsUsed = 0)
{
    still_fixtures::Writer image;
    image.u32(40).i32(width).i32(height).u16(1).u16(unsigned(bits)).u32(0).u32(0).i32(0).i32(0).u32(colorsUsed).u32(0);
    image.zeros(64);
    still_fixtures::IconEntry entry;
    entry.image = image.bytes;
    return still_fixtures::iconFile({entry});
}

still_fixtures::Bytes pcxHeader(std::uint16_t xMax, std::uint16_t yMax, std::uint16_t bytesPerLine, std::uint8_t bits = 8,
                          std::uint8_t planes = 1, std::size_t extra = 1000)
{
    still_fixtures::Writer w;
    w.u8(0x0a).u8(5).u8(1).u8(bits).u16(0).u16(0).u16(xMax).u16(yMax).u16(72).u16(72);
    w.zeros(48).u8(0).u8(planes).u16(bytesPerLine).u16(1).u16(0).u16(0).zeros(54);
    // Runs of 63 zeros, the most a byte pair can claim, then the marker and
    // palette of a 256-colour file.
    for (std::size_t i = 0; i < extra / 2; ++i)
        w.u8(0xff).u8(0);
    w.u8(0x0c).zeros(768);
    return w.bytes;
}

std::vector<std::uint32_t> webpPixels(int width, int height, std::uint32_t alpha)
{
    std::vector<std::uint32_t> pixels;
    std::uint32_t state = 99;
    for (int i = 0; i < width * height; ++i)
        pixels.push_back(alpha << 24 | (still_fixtures::noise(state) & 0xffffffu));
    return pixels;
}

still_fixtures::Bytes webpAnimation()
{
    webp_fixtures::Frame lossy = webp_fixtures::solidFrame(2, 2, 6, 4, 0x80ff0000u, 0);
    lossy.compression = webp_fixtures::Compression::Lossy;
    return webp_fixtures::animationFile(10, 6, {webp_fixtures::solidFrame(0, 0, 10, 6, 0xff0000ffu, 100), lossy});
}

// The file with the size bytes after the first occurrence of marker, plus
// skip, replaced by value (little-endian).
still_fixtures::Bytes patched(still_fixtures::Bytes bytes, const std::string &marker, std::size_t skip,
                              std::uint32_t value, std::size_t size = 4)
{
    const auto at = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end(),
                                [](std::uint8_t byte, char wanted) { return byte == std::uint8_t(wanted); });
    const std::size_t offset = std::size_t(at - bytes.begin()) + marker.size() + skip;
    for (std::size_t i = 0; i < size; ++i)
        bytes.at(offset + i) = std::uint8_t(value >> (8 * i));
    return bytes;
}

// The VP8X chunk stores the canvas size less one in 3 bytes each, after its
// size and 4 bytes of flags.
still_fixtures::Bytes withCanvas(const still_fixtures::Bytes &bytes, std::uint32_t width, std::uint32_t height)
{
    return patched(patched(bytes, "VP8X", 8, width - 1, 3), "VP8X", 11, height - 1, 3);
}

Dib smallDib(int bits, int width, int height)
{
    Dib dib;
    dib.bits = bits;
    dib.width = width;
    dib.height = height;
    if (bits <= 8)
        for (int i = 0; i < (1 << bits); ++i)
            dib.palette.push_back(std::uint32_t(i) * 0x0a0b0cu & 0xffffffu);
    for (int i = 0; i < width * height; ++i)
        dib.pixels.push_back(bits <= 8 ? std::uint32_t(i % (1 << bits)) : std::uint32_t(i) * 0x01020304u);
    return dib;
}

still_fixtures::IconEntry iconEntry(const Dib &dib, std::uint8_t colorCount)
{
    still_fixtures::IconEntry entry;
    entry.width = std::uint8_t(dib.width);
    entry.height = std::uint8_t(dib.height);
    entry.colorCount = colorCount;
    entry.bitCount = std::uint16_t(dib.bits);
    entry.image = still_fixtures::iconBitmapImage(dib, std::vector<bool>(std::size_t(dib.width * dib.height), false));
    return entry;
}

// An animated PNG of six frames with each dispose and blend operation.
QByteArray apngFile()
{
    return apng_fixtures::readTestFile(QStringLiteral("apng/dispose-mixed.png"));
}

// The animated PNG with a change to its chunks, every CRC made right again.
QByteArray changedApng(const std::function<void(std::vector<apng_fixtures::Chunk> &)> &change)
{
    auto chunks = apng_fixtures::chunksOf(apngFile());
    change(chunks);
    return apng_fixtures::pngOf(chunks);
}

// The animated PNG's canvas, and the default image's frame with it, at
// width x height.
QByteArray apngOfSize(std::uint32_t width, std::uint32_t height)
{
    return changedApng([&](std::vector<apng_fixtures::Chunk> &chunks) {
        for (const char *type : {"IHDR", "fcTL"}) {
            QByteArray &data = chunks[apng_fixtures::indexOf(chunks, type)].data;
            const qsizetype at = std::string(type) == "IHDR" ? 0 : apng_fixtures::Width;
            apng_fixtures::put32(data, at, width);
            apng_fixtures::put32(data, at + 4, height);
        }
    });
}

still_fixtures::Bytes dataFile(const char *name)
{
    const QByteArray bytes = apng_fixtures::readTestFile(QLatin1String(name));
    return still_fixtures::Bytes(bytes.begin(), bytes.end());
}

// The file with every 'ispe' box (an item's size: 4 bytes of version and
// flags, then width and height, big-endian) saying width x height.
still_fixtures::Bytes withItemSize(still_fixtures::Bytes bytes, std::uint32_t width, std::uint32_t height)
{
    const std::string marker = "ispe";
    for (auto at = bytes.begin();; at += 4) {
        at = std::search(at, bytes.end(), marker.begin(), marker.end(),
                         [](std::uint8_t byte, char wanted) { return byte == std::uint8_t(wanted); });
        if (at == bytes.end())
            return bytes;
        for (int i = 0; i < 4; ++i) {
            at[8 + i] = std::uint8_t(width >> (24 - 8 * i));
            at[12 + i] = std::uint8_t(height >> (24 - 8 * i));
        }
    }
}

// A bare JPEG XL codestream of the given size and default metadata, with
// a few bytes after: the size header (a bit for sizes not of small multiples
// of 8, each side as the U32 choice 3, its 30 bits less one, and a ratio of
// 0 before the width), then the bit that says the metadata are all default,
// written from each byte's lowest bit up.
still_fixtures::Bytes jxlCodestream(std::uint32_t width, std::uint32_t height)
{
    still_fixtures::Bytes bytes = {0xff, 0x0a};
    int count = 0;
    const auto put = [&](std::uint32_t value, int length) {
        for (int i = 0; i < length; ++i, ++count) {
            if (count % 8 == 0)
                bytes.push_back(0);
            bytes.back() |= std::uint8_t(((value >> i) & 1) << (count % 8));
        }
    };
    put(0, 1);
    put(3, 2);
    put(height - 1, 30);
    put(0, 3);
    put(3, 2);
    put(width - 1, 30);
    put(1, 1);
    bytes.resize(bytes.size() + 16, 0);
    return bytes;
}

// Good files of every kind; each decodes whole and gives nothing when cut.
// The chosen entry of each icon is stored last, so that every cut reaches it.
std::vector<std::pair<const char *, std::pair<Kind, still_fixtures::Bytes>>> goodFiles()
{
    std::vector<std::pair<const char *, std::pair<Kind, still_fixtures::Bytes>>> files;
    files.push_back({"bitmap 1 bit", {Kind::Bitmap, still_fixtures::bitmapFile(smallDib(1, 11, 3))}});
    files.push_back({"bitmap 4 bits", {Kind::Bitmap, still_fixtures::bitmapFile(smallDib(4, 5, 3))}});
    files.push_back({"bitmap 8 bits", {Kind::Bitmap, still_fixtures::bitmapFile(smallDib(8, 5, 3))}});
    files.push_back({"bitmap 24 bits", {Kind::Bitmap, still_fixtures::bitmapFile(smallDib(24, 5, 3))}});
    files.push_back({"bitmap 32 bits", {Kind::Bitmap, still_fixtures::bitmapFile(smallDib(32, 5, 3))}});
    {
        Dib dib = smallDib(8, 5, 3);
        dib.topDown = true;
        files.push_back({"bitmap top-down", {Kind::Bitmap, still_fixtures::bitmapFile(dib)}});
    }
    {
        Dib dib = smallDib(16, 5, 3);
        dib.compression = 3;
        dib.masks = {0xf800, 0x07e0, 0x001f};
        for (std::uint32_t &pixel : dib.pixels)
            pixel &= 0xffff;
        files.push_back({"bitmap 16 bits, bit fields", {Kind::Bitmap, still_fixtures::bitmapFile(dib)}});
        dib = smallDib(32, 5, 3);
        dib.compression = 6;
        dib.masks = {0xff0000, 0xff00, 0xff, 0xff000000u};
        files.push_back({"bitmap 32 bits, alpha bit fields", {Kind::Bitmap, still_fixtures::bitmapFile(dib)}});
        dib.compression = 3;
        dib.headerSize = 124;
        dib.masks = {0x3ff00000, 0xffc00, 0x3ff, 0xc0000000u};
        files.push_back({"bitmap 32 bits, 10-bit fields in a V5 header", {Kind::Bitmap, still_fixtures::bitmapFile(dib)}});
    }
    files.push_back({"icon, two entries", {Kind::Icon, still_fixtures::iconFile({iconEntry(smallDib(8, 16, 16), 0),
                                                                          iconEntry(smallDib(4, 32, 32), 16)})}});
    files.push_back({"icon 32 bits", {Kind::Icon, still_fixtures::iconFile({iconEntry(smallDib(32, 8, 8), 0)})}});
    files.push_back({"cursor", {Kind::Icon, still_fixtures::iconFile({iconEntry(smallDib(1, 16, 16), 2)}, 2)}});
    {
        still_fixtures::Pcx pcx;
        pcx.xMax = 6;
        pcx.yMax = 2;
        pcx.bytesPerLine = 8;
        for (int y = 0; y < 3; ++y)
            pcx.lines.push_back({1, 2, 2, 2, std::uint8_t(0xd0 + y), 5, 6, 0});
        for (std::uint32_t i = 0; i < 256; ++i)
            pcx.palette.push_back((i * 0x010101u) == 0x0c0c0cu ? 0x0d0d0du : i * 0x010101u);
        files.push_back({"PCX 256 colours", {Kind::Pcx, still_fixtures::pcxFile(pcx)}});
        pcx.version = 3;
        pcx.bitsPerPixel = 1;
        pcx.palette.clear();
        files.push_back({"PCX 2 colours", {Kind::Pcx, still_fixtures::pcxFile(pcx)}});
        pcx.bitsPerPixel = 8;
        pcx.planes = 3;
        for (still_fixtures::Bytes &line : pcx.lines)
            line.insert(line.end(), {9, 9, 0xc1, 7, 7, 7, 7, 0, 0xff, 1, 1, 1, 1, 1, 1, 0});
        files.push_back({"PCX 24 bits", {Kind::Pcx, still_fixtures::pcxFile(pcx)}});
    }
    using webp_fixtures::Compression;
    files.push_back({"WebP lossy", {Kind::Webp, webp_fixtures::stillFile(9, 5, webpPixels(9, 5, 255), Compression::Lossy)}});
    files.push_back({"WebP lossy with alpha",
                     {Kind::Webp, webp_fixtures::stillFile(9, 5, webpPixels(9, 5, 100), Compression::Lossy)}});
    files.push_back({"WebP lossless with alpha",
                     {Kind::Webp, webp_fixtures::stillFile(9, 5, webpPixels(9, 5, 100), Compression::Lossless)}});
    files.push_back({"WebP animated", {Kind::Webp, webpAnimation()}});
    {
        // Three frames: a control block, an interlaced frame with a local
        // table, and a frame inside the screen.
        using gif_writer::Frame;
        using gif_fixtures::frameAt;
        Frame interlaced = frameAt(0, 0, 4, 5, std::vector<std::uint8_t>(20, 2));
        interlaced.interlaced = true;
        interlaced.localPalette = {gif_fixtures::kBlue, gif_fixtures::kWhite, gif_fixtures::kRed};
        const QByteArray gif = gif_fixtures::bytesOf(
            {4, 5, {gif_fixtures::kRed, gif_fixtures::kGreen}, 0,
             {frameAt(0, 0, 4, 5, std::vector<std::uint8_t>(20, 1), gif_writer::ControlBlock{2, true, 0, 4}), interlaced,
              frameAt(1, 1, 2, 2, {0, 1, 1, 0})},
             true});
        files.push_back({"GIF animated", {Kind::Gif, still_fixtures::Bytes(gif.begin(), gif.end())}});
    }
    const QByteArray apng = apngFile();
    files.push_back({"animated PNG", {Kind::Apng, still_fixtures::Bytes(apng.begin(), apng.end())}});
    files.push_back({"HEIC", {Kind::Heif, dataFile("heif/rgb8.heic")}});
    files.push_back({"AVIF with alpha", {Kind::Heif, dataFile("heif/alpha.avif")}});
    files.push_back({"JPEG XL", {Kind::Jxl, dataFile("jxl/rgb8.jxl")}});
    files.push_back({"JPEG XL in its container", {Kind::Jxl, dataFile("jxl/boxed.jxl")}});
    files.push_back({"JPEG XL animated", {Kind::Jxl, dataFile("jxl/anim.jxl")}});
    return files;
}

} // namespace

class TestHostilePictures : public QObject {
    Q_OBJECT
private slots:
    void allocationWatchWorks();
    void nothing_data();
    void nothing();
    void goodFilesDecode_data();
    void goodFilesDecode();
    void truncatedAtEveryLength_data();
    void truncatedAtEveryLength();
    void webpOfThousandsOfFrames();
    void webpFramesAtOddsWithTheCanvas_data();
    void webpFramesAtOddsWithTheCanvas();
    void apngShowsItsStill_data();
    void apngShowsItsStill();
    void apngOfThousandsOfFrames();
};

// The watch below sees the image buffer of a good picture, so a small
// largest allocation for a hostile one means something.
void TestHostilePictures::allocationWatchWorks()
{
    const QByteArray bytes = toByteArray(still_fixtures::bitmapFile(smallDib(24, 300, 300)));
    g_largest = 0;
    g_watching = true;
    const auto image = pictures::decodeBitmap(span(bytes));
    g_watching = false;
    QVERIFY(image);
    QVERIFY(g_largest >= 300 * 300 * 4);
}

void TestHostilePictures::nothing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    const auto add = [](const char *name, Kind kind, const still_fixtures::Bytes &bytes) {
        QTest::newRow(name) << int(kind) << toByteArray(bytes);
    };

    // Bitmaps whose sizes overflow a 32-bit product or pass the caps.
    add("bitmap 65536 x 65536 (product 2^32)", Kind::Bitmap, bitmapHeader(65536, 65536, 32));
    add("bitmap 65537 x 65537 at 32 bits", Kind::Bitmap, bitmapHeader(65537, 65537, 32));
    add("bitmap 2^31-1 x 2^31-1", Kind::Bitmap, bitmapHeader(0x7fffffff, 0x7fffffff, 24));
    add("bitmap width 2^31-1 x 1, 1 bit", Kind::Bitmap, bitmapHeader(0x7fffffff, 1, 1));
    add("bitmap height INT32_MIN", Kind::Bitmap, bitmapHeader(5, std::numeric_limits<std::int32_t>::min(), 24));
    add("bitmap width INT32_MIN", Kind::Bitmap, bitmapHeader(std::numeric_limits<std::int32_t>::min(), 5, 24));
    add("bitmap 3000000 x 2000000", Kind::Bitmap, bitmapHeader(3000000, 2000000, 24));
    add("bitmap 16385 x 1", Kind::Bitmap, bitmapHeader(16385, 1, 8, 0, 1078, 2000));
    add("bitmap 16384 x 16384 (past the pixel cap)", Kind::Bitmap, bitmapHeader(16384, 16384, 8, 0, 1078, 2000));
    add("bitmap 16384 x 4096 (at the caps), no data", Kind::Bitmap, bitmapHeader(16384, 4096, 32));
    add("bitmap 8192 x 8192 at 1 bit, no data", Kind::Bitmap, bitmapHeader(8192, 8192, 1, 2, 62));
    add("bitmap used colours 0xffffffff", Kind::Bitmap, bitmapHeader(4, 4, 8, 0xffffffffu, 1078, 2000));
    add("bitmap used colours 0x40000000 at 4 bits", Kind::Bitmap, bitmapHeader(4, 4, 4, 0x40000000u, 1078, 2000));
    add("bitmap data offset 0xffffffff", Kind::Bitmap, bitmapHeader(4, 4, 24, 0, 0xffffffffu));
    add("bitmap data offset one past the end", Kind::Bitmap, bitmapHeader(1, 1, 24, 0, 54 + 64 + 1));
    {
        Dib dib = smallDib(8, 5, 3);
        dib.pixels[7] = 200;
        dib.palette.resize(100);
        add("bitmap palette index past the table", Kind::Bitmap, still_fixtures::bitmapFile(dib));
    }
    {
        still_fixtures::Bytes bytes = bitmapHeader(4, 4, 24);
        bytes.resize(14);
        add("bitmap, file header only", Kind::Bitmap, bytes);
    }
    // Bit fields: sizes past the caps or the data, masks that break the rules
    // or lie past the data.
    const auto bitFields = [](std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
                              std::vector<std::uint32_t> masks, std::uint32_t headerSize = 40, std::size_t extra = 64) {
        still_fixtures::Writer w;
        const std::uint32_t dataOffset = 14 + std::max<std::uint32_t>(headerSize, 40 + 4 * std::uint32_t(masks.size()));
        w.u8('B').u8('M').u32(0).u16(0).u16(0).u32(dataOffset);
        w.u32(headerSize).i32(width).i32(height).u16(1).u16(unsigned(bits)).u32(compression).u32(0).i32(0).i32(0).u32(0).u32(0);
        for (std::uint32_t mask : masks)
            w.u32(mask);
        // The rest of a longer header, up to the V5 header's 124 bytes.
        if (headerSize > 40 + 4 * masks.size())
            w.zeros(std::min<std::size_t>(headerSize, 124) - 40 - 4 * masks.size());
        w.zeros(extra);
        return w.bytes;
    };
    const std::vector<std::uint32_t> rgb565 = {0xf800, 0x07e0, 0x001f};
    const std::vector<std::uint32_t> argb = {0xff0000, 0xff00, 0xff, 0xff000000u};
    add("bit fields 65536 x 65536 at 32 bits", Kind::Bitmap, bitFields(65536, 65536, 32, 6, argb));
    add("bit fields 16384 x 16384 at 16 bits (past the pixel cap)", Kind::Bitmap, bitFields(16384, 16384, 16, 3, rgb565));
    add("bit fields 8192 x 8192 at 16 bits, no data", Kind::Bitmap, bitFields(8192, 8192, 16, 3, rgb565));
    add("bit fields 4096 x 4096 at 32 bits in a V5 header, no data", Kind::Bitmap, bitFields(4096, -4096, 32, 3, argb, 124));
    add("bit fields height INT32_MIN", Kind::Bitmap, bitFields(5, std::numeric_limits<std::int32_t>::min(), 32, 3, argb, 124));
    add("bit fields, every mask 0xffffffff", Kind::Bitmap, bitFields(4, 4, 32, 6, {~0u, ~0u, ~0u, ~0u}));
    add("bit fields, masks of one bit each place", Kind::Bitmap, bitFields(4, 4, 32, 6, {0x11111111u, 0x22222222u, 0x44444444u, 0x88888888u}));
    add("bit fields, 16-bit masks past the pixel", Kind::Bitmap, bitFields(4, 4, 16, 3, {0xf80000, 0x07e000, 0x001f00}));
    add("bit fields, header size 0xffffffff", Kind::Bitmap, bitFields(4, 4, 32, 3, argb, 0xffffffffu, 0));
    {
        still_fixtures::Bytes bytes = bitFields(4, 4, 32, 6, argb, 40, 0);
        bytes.resize(14 + 40 + 14);
        add("alpha bit fields, masks cut short", Kind::Bitmap, bytes);
    }

    // Icons: counts and offsets past the end, entries with hostile headers.
    {
        still_fixtures::Bytes good = still_fixtures::iconFile({iconEntry(smallDib(8, 16, 16), 0)});
        still_fixtures::Bytes bytes = good;
        bytes[4] = bytes[5] = 0xff;
        add("icon count 65535", Kind::Icon, bytes);
        bytes = good;
        bytes[4] = 2;
        add("icon count 2, one entry", Kind::Icon, bytes);
        bytes = good;
        bytes[18] = bytes[19] = bytes[20] = 0xff;
        bytes[21] = 0x7f;
        add("icon offset 0x7fffffff", Kind::Icon, bytes);
        bytes = good;
        bytes[14] = bytes[15] = bytes[16] = bytes[17] = 0xff;
        add("icon size 0xffffffff", Kind::Icon, bytes);
        bytes = good;
        bytes[18] = 0xf0;
        bytes[19] = bytes[20] = bytes[21] = 0xff;
        bytes[14] = 0x20;
        bytes[15] = bytes[16] = bytes[17] = 0;
        add("icon offset + size wraps around", Kind::Icon, bytes);
    }
    add("icon entry 65536 x 65536", Kind::Icon, iconWithHeader(65536, 131072, 32));
    add("icon entry 2^31-1 x (2^31-1)/2", Kind::Icon, iconWithHeader(0x7fffffff, 0x7fffffff, 32));
    add("icon entry 16384 x 8192 (past the pixel cap)", Kind::Icon, iconWithHeader(16384, 16384, 1));
    add("icon entry 4096 x 4096, no data", Kind::Icon, iconWithHeader(4096, 8192, 32));
    add("icon entry used colours 0xffffffff", Kind::Icon, iconWithHeader(4, 8, 8, 0xffffffffu));
    add("icon entry height INT32_MIN", Kind::Icon, iconWithHeader(4, std::numeric_limits<std::int32_t>::min(), 8));

    // PCX: windows past the caps and pictures larger than their data.
    add("PCX 65536 x 65536", Kind::Pcx, pcxHeader(65535, 65535, 65535));
    add("PCX 16384 x 16384", Kind::Pcx, pcxHeader(16383, 16383, 16384));
    add("PCX 8192 x 8192 from 1000 bytes", Kind::Pcx, pcxHeader(8191, 8191, 8192));
    add("PCX 8192 x 8192 at 1 bit from 1000 bytes", Kind::Pcx, pcxHeader(8191, 8191, 1024, 1));
    add("PCX bytes per line 0", Kind::Pcx, pcxHeader(3, 3, 0));
    add("PCX 24 bits 16384 x 16384", Kind::Pcx, pcxHeader(16383, 16383, 16384, 8, 3));
    add("PCX 24 bits 4096 x 4096 from 1000 bytes", Kind::Pcx, pcxHeader(4095, 4095, 4096, 8, 3));

    // GIF: an image descriptor cut one byte after its separator, where the
    // four sizes cannot be read but the packed field after them could be.
    add("GIF descriptor cut after its separator", Kind::Gif,
        {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x2c, 0});

    // WebP: canvases and pictures past the caps, from headers of a few
    // bytes. A lossless header stores the size less one in 14 bits each
    // after its 0x2f; a lossy key frame in 14 bits each after its start code.
    const still_fixtures::Bytes animation = webpAnimation();
    add("WebP canvas 16385 x 6", Kind::Webp, withCanvas(animation, 16385, 6));
    add("WebP canvas 16384 x 16384 (past the pixel cap)", Kind::Webp, withCanvas(animation, 16384, 16384));
    add("WebP canvas 2^24 x 2^24", Kind::Webp, withCanvas(animation, 1 << 24, 1 << 24));
    const still_fixtures::Bytes lossless = webp_fixtures::stillFile(4, 4, webpPixels(4, 4, 255), webp_fixtures::Compression::Lossless);
    add("WebP lossless 16384 x 16384", Kind::Webp, patched(lossless, "VP8L", 5, 0x0fffffffu));
    const still_fixtures::Bytes lossy = webp_fixtures::stillFile(4, 4, webpPixels(4, 4, 255), webp_fixtures::Compression::Lossy);
    add("WebP lossy 16383 x 16383", Kind::Webp, patched(lossy, std::string("\x9d\x01\x2a"), 0, 0x3fff3fffu));

    // Animated PNG: canvases past the caps over a few hundred bytes; the
    // still they fall back to is past the caps too.
    const auto addApng = [](const char *name, const QByteArray &bytes) {
        QTest::newRow(name) << int(Kind::Apng) << bytes;
    };
    addApng("animated PNG 16385 x 10", apngOfSize(16385, 10));
    addApng("animated PNG 16384 x 16384 (past the pixel cap)", apngOfSize(16384, 16384));
    addApng("animated PNG 2^31-1 x 2^31-1", apngOfSize(0x7fffffff, 0x7fffffff));
    addApng("animated PNG 2^32-1 x 2^32-1", apngOfSize(0xffffffffu, 0xffffffffu));

    // HEIF and AVIF: items whose size is past the caps, and brands with no
    // picture behind them.
    const still_fixtures::Bytes heic = dataFile("heif/rgb8.heic");
    add("HEIC item 16384 x 16384 (past the pixel cap)", Kind::Heif, withItemSize(heic, 16384, 16384));
    add("HEIC item 16385 x 64 (past libheif's limit)", Kind::Heif, withItemSize(heic, 16385, 64));
    add("HEIC item 2^32-1 x 2^32-1", Kind::Heif, withItemSize(heic, 0xffffffffu, 0xffffffffu));
    add("AVIF item 65536 x 65536", Kind::Heif, withItemSize(dataFile("heif/rgb8.avif"), 65536, 65536));
    const auto ftyp = [](const char *brand) {
        still_fixtures::Writer w;
        w.u8(0).u8(0).u8(0).u8(24);
        for (const char *name : {"ftyp", brand, "\0\0\0\0", "mif1", brand})
            for (int i = 0; i < 4; ++i)
                w.u8(std::uint8_t(name[i]));
        return w.bytes;
    };
    add("HEIC brand alone", Kind::Heif, ftyp("heic"));
    add("AVIF brand alone", Kind::Heif, ftyp("avif"));
    {
        // A brand, then a meta box of a handler and nothing else.
        still_fixtures::Bytes bytes = ftyp("heic");
        const still_fixtures::Bytes meta = {0, 0, 0, 45, 'm', 'e', 't', 'a', 0, 0, 0, 0,
                                            0, 0, 0, 33, 'h', 'd', 'l', 'r', 0, 0, 0, 0, 0, 0, 0, 0,
                                            'p', 'i', 'c', 't', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
        bytes.insert(bytes.end(), meta.begin(), meta.end());
        add("HEIC brand, a meta box without items", Kind::Heif, bytes);
    }

    // JPEG XL: sizes past the caps in a header of a few bytes, and a
    // container without a codestream.
    add("JPEG XL 16385 x 8", Kind::Jxl, jxlCodestream(16385, 8));
    add("JPEG XL 16384 x 16384 (past the pixel cap)", Kind::Jxl, jxlCodestream(16384, 16384));
    add("JPEG XL 2^30 x 2^30", Kind::Jxl, jxlCodestream(1u << 30, 1u << 30));
    add("JPEG XL container alone", Kind::Jxl, {0, 0, 0, 0x0c, 'J', 'X', 'L', ' ', 0x0d, 0x0a, 0x87, 0x0a,
                                               0, 0, 0, 0x14, 'f', 't', 'y', 'p', 'j', 'x', 'l', ' ',
                                               0, 0, 0, 0, 'j', 'x', 'l', ' '});
}

void TestHostilePictures::nothing()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    g_largest = 0;
    g_watching = true;
    const auto image = decoderOf(Kind(kind))(span(bytes));
    const auto picture = pictures::decodePicture(span(bytes), {});
    g_watching = false;
    QVERIFY(!image);
    QVERIFY(!picture);
    QVERIFY2(g_largest < 1024 * 1024, qPrintable(QStringLiteral("allocated %1 bytes").arg(g_largest.load())));
}

void TestHostilePictures::goodFilesDecode_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("bytes");
    for (const auto &[name, file] : goodFiles())
        QTest::newRow(name) << int(file.first) << toByteArray(file.second);
}

// The files cut below are good as a whole.
void TestHostilePictures::goodFilesDecode()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QVERIFY(decoderOf(Kind(kind))(span(bytes)));
    QVERIFY(pictures::decodePicture(span(bytes), {}));
}

void TestHostilePictures::truncatedAtEveryLength_data()
{
    goodFilesDecode_data();
}

void TestHostilePictures::truncatedAtEveryLength()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    const Decoder decode = decoderOf(Kind(kind));
    qsizetype stillFrom = bytes.size();
    for (qsizetype length = 0; length < bytes.size(); ++length) {
        // A copy of exactly length bytes, so that ASan sees any read past it.
        const QByteArray cut(bytes.constData(), length);
        if (Kind(kind) == Kind::Gif || Kind(kind) == Kind::Jxl) {
            const auto animation = pictures::decodePicture(span(cut), {0xfff0f0f0u, 0, 0});
            if (animation && animation->animation) {
                for (int i = 0; i < 4; ++i)
                    animation->animation->advance();
            }
            if (Kind(kind) == Kind::Gif || (animation && animation->animation))
                continue;
        }
        if (Kind(kind) == Kind::Apng) {
            // Cut inside its animation chunks, an animated PNG shows its
            // still once the still's image data is whole.
            const auto picture = pictures::decodePicture(span(cut), {0xfff0f0f0u, 0, 0});
            if (picture) {
                stillFrom = std::min(stillFrom, length);
                QVERIFY2(!picture->animation, qPrintable(QStringLiteral("plays when cut to %1 bytes").arg(length)));
            } else {
                QVERIFY2(stillFrom == bytes.size(), qPrintable(QStringLiteral("no still when cut to %1 bytes").arg(length)));
                if (length >= 8)
                    QCOMPARE(picture.refusal(), pictures::Refusal::CutShort);
            }
            continue;
        }
        QVERIFY2(!decode(span(cut)), qPrintable(QStringLiteral("decoded when cut to %1 bytes").arg(length)));
        const auto picture = pictures::decodePicture(span(cut), {});
        QVERIFY2(!picture, qPrintable(QStringLiteral("cut to %1 bytes").arg(length)));
        // Once recognised, a format that tells its end knows the file was
        // cut; a PCX file ends with the file and so cannot tell, nor can a
        // HEIF file of its file type box alone, which holds no picture.
        const bool boxAlone = Kind(kind) == Kind::Heif && length == qsizetype(std::uint8_t(bytes[3]));
        const bool told = pictures::recognizeFormat(span(cut)) && Kind(kind) != Kind::Pcx && !boxAlone;
        QCOMPARE(picture.refusal(), told ? pictures::Refusal::CutShort : pictures::Refusal::NotAPicture);
    }
    // Every cut from the first that shows the still shows it, and that
    // first cut lies past the start of the still's image data.
    if (Kind(kind) == Kind::Apng)
        QVERIFY(stillFrom > bytes.indexOf("IDAT") && stillFrom < bytes.size());
}

// A small file of 4000 tiny frames: it costs what its bytes cost when it is
// set, and plays through every frame and round again.
void TestHostilePictures::webpOfThousandsOfFrames()
{
    constexpr int kFrames = 4000;
    std::vector<webp_fixtures::Frame> frames;
    for (int i = 0; i < kFrames; ++i)
        frames.push_back(webp_fixtures::solidFrame(0, 0, 2, 2, i % 2 ? 0xffff0000u : 0xff0000ffu, i % 3));
    const QByteArray bytes = toByteArray(webp_fixtures::animationFile(2, 2, frames));
    QVERIFY(bytes.size() < 200 * 1024);

    g_largest = 0;
    g_watching = true;
    const auto picture = pictures::readWebpAnimation(span(bytes));
    g_watching = false;
    QVERIFY(picture);
    QCOMPARE((*picture)->frames.size(), std::size_t(kFrames));
    QVERIFY2(g_largest <= std::size_t(bytes.size()), qPrintable(QStringLiteral("allocated %1 bytes").arg(g_largest.load())));

    auto player = pictures::WebpPlayer::create(*picture, 0xfff0f0f0u);
    QVERIFY(player);
    for (int i = 0; i < kFrames; ++i)
        QCOMPARE(player->advance(), i);
    QCOMPARE(player->canvas().pixel(1, 1), 0xffff0000u);
    QCOMPARE(player->advance(), 0);
    QCOMPARE(player->canvas().pixel(1, 1), 0xff0000ffu);
}

// Three frames: opaque over the whole canvas, a lossless one with alpha
// blended at an offset, a lossy one with alpha replacing at another; the
// first frame's ANMF chunk comes first in the file.
still_fixtures::Bytes webpThreeFrames(bool disposeAll = false, bool blendAll = true)
{
    webp_fixtures::Frame opaque = webp_fixtures::solidFrame(0, 0, 10, 6, 0xff0000ffu, 40);
    webp_fixtures::Frame alpha = webp_fixtures::solidFrame(2, 2, 6, 4, 0x80ff0000u, 40);
    webp_fixtures::Frame lossy = webp_fixtures::solidFrame(4, 0, 6, 6, 0x4000ff00u, 40);
    lossy.compression = webp_fixtures::Compression::Lossy;
    lossy.blend = blendAll;
    opaque.disposeToBackground = alpha.disposeToBackground = lossy.disposeToBackground = disposeAll;
    return webp_fixtures::animationFile(10, 6, {opaque, alpha, lossy});
}

// Where the n-th occurrence of marker starts.
std::size_t nthOffset(const still_fixtures::Bytes &bytes, const std::string &marker, int n)
{
    auto at = bytes.begin();
    for (int i = 0; i <= n; ++i) {
        if (i > 0)
            ++at;
        at = std::search(at, bytes.end(), marker.begin(), marker.end(),
                         [](std::uint8_t byte, char wanted) { return byte == std::uint8_t(wanted); });
    }
    return std::size_t(at - bytes.begin());
}

// An ANMF chunk's payload: x / 2, y / 2, width - 1, height - 1, duration in
// 3 bytes each, then the flags (bit 1: no blend, bit 0: dispose), then the
// frame's chunks.
still_fixtures::Bytes withFrameField(still_fixtures::Bytes bytes, int frame, std::size_t field, std::uint32_t value)
{
    const std::size_t offset = nthOffset(bytes, "ANMF", frame) + 8 + 3 * field;
    for (std::size_t i = 0; i < 3; ++i)
        bytes.at(offset + i) = std::uint8_t(value >> (8 * i));
    return bytes;
}

void TestHostilePictures::webpFramesAtOddsWithTheCanvas_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("plays");
    const auto add = [](const char *name, const still_fixtures::Bytes &bytes, bool plays) {
        QTest::newRow(name) << toByteArray(bytes) << plays;
    };
    const still_fixtures::Bytes good = webpThreeFrames();
    add("as made", good, true);
    add("every frame disposed", webpThreeFrames(true), true);
    add("every frame disposed, none blended", webpThreeFrames(true, false), true);
    enum Field : std::size_t { X, Y, Width, Height };
    add("frame past the right edge", withFrameField(good, 1, X, 3), false);
    add("frame past the bottom edge", withFrameField(good, 2, Y, 1), false);
    add("frame offset 2^24", withFrameField(good, 1, X, 0xffffff), false);
    // A frame's own size gives way to its bitstream's.
    add("frame wider than its bitstream", withFrameField(good, 1, Width, 6), true);
    add("frame narrower than its bitstream", withFrameField(good, 1, Width, 4), true);
    add("frame taller than its bitstream, to the canvas edge", withFrameField(good, 1, Height, 3), true);
    add("frame 2^24 x 2^24", withFrameField(withFrameField(good, 0, Width, 0xffffff), 0, Height, 0xffffff), false);
    {
        // The frame's image chunk renamed: a frame with no image data.
        still_fixtures::Bytes bytes = good;
        bytes.at(nthOffset(bytes, "VP8L", 1) + 3) = 'X';
        add("frame without image data", bytes, false);
    }
    {
        // After the header, the prefix codes and pixels of the lossless
        // frames are noise: valid headers, broken data.
        still_fixtures::Bytes bytes = good;
        for (int frame = 0; frame < 2; ++frame) {
            const std::size_t data = nthOffset(bytes, "VP8L", frame) + 8 + 5;
            for (std::size_t i = data; i < data + 6; ++i)
                bytes.at(i) = std::uint8_t(0x5a ^ i);
        }
        add("lossless frames with broken data", bytes, true);
    }
    {
        still_fixtures::Bytes bytes = good;
        const std::size_t data = nthOffset(bytes, "VP8 ", 0) + 8 + 10;
        for (std::size_t i = data; i < bytes.size(); ++i)
            bytes[i] = 0xff;
        add("lossy frame with broken data", bytes, true);
    }
}

// Frames that do not fit the canvas or their own bitstream give no picture;
// frames whose data turns out broken, or that clear and replace each other,
// play on: every changed rectangle lies in the canvas, which stays opaque.
void TestHostilePictures::webpFramesAtOddsWithTheCanvas()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, plays);

    auto picture = pictures::decodePicture(span(bytes), {0xfff0f0f0u, 0, 0});
    QCOMPARE(bool(picture), plays);
    if (!plays)
        return;
    const auto player = std::move(picture->animation);
    QVERIFY(player);
    const pictures::Image &canvas = player->canvas();
    for (int step = 0; step < 7; ++step) {
        QCOMPARE(player->advance(), step % 3);
        const pictures::PixelRect changed = player->changedRect();
        const pictures::PixelRect inside = changed.intersected({0, 0, canvas.width, canvas.height});
        QVERIFY(!changed.isEmpty());
        QCOMPARE((QList<int>{inside.left, inside.top, inside.width, inside.height}),
                 (QList<int>{changed.left, changed.top, changed.width, changed.height}));
        QVERIFY(std::all_of(canvas.pixels.begin(), canvas.pixels.end(), [](std::uint32_t pixel) { return pixel >> 24 == 0xff; }));
    }
}

// Animations whose frames lie outside the canvas, or that announce more
// frames than the caps or the file allow: the still, and no allocation
// beyond the file's size.
void TestHostilePictures::apngShowsItsStill_data()
{
    QTest::addColumn<QByteArray>("bytes");
    using apng_fixtures::Chunk;
    const auto frameField = [](int frame, qsizetype field, std::uint32_t value) {
        return changedApng([=](std::vector<Chunk> &chunks) {
            apng_fixtures::put32(chunks[apng_fixtures::indexOf(chunks, "fcTL", frame)].data, field, value);
        });
    };
    const auto announced = [](std::uint32_t frames) {
        return changedApng([=](std::vector<Chunk> &chunks) {
            apng_fixtures::put32(chunks[apng_fixtures::indexOf(chunks, "acTL")].data, 0, frames);
        });
    };
    QTest::newRow("frame past the right edge") << frameField(1, apng_fixtures::Left, 9);
    QTest::newRow("frame past the bottom edge") << frameField(2, apng_fixtures::Top, 10);
    QTest::newRow("frame at 2^31, 2^31") << frameField(3, apng_fixtures::Left, 0x80000000u);
    QTest::newRow("frame offset 2^32-1") << frameField(3, apng_fixtures::Top, 0xffffffffu);
    QTest::newRow("frame 2^32-1 wide") << frameField(4, apng_fixtures::Width, 0xffffffffu);
    QTest::newRow("frame 16384 x 16384") << changedApng([](std::vector<Chunk> &chunks) {
        QByteArray &frame = chunks[apng_fixtures::indexOf(chunks, "fcTL", 2)].data;
        apng_fixtures::put32(frame, apng_fixtures::Width, 16384);
        apng_fixtures::put32(frame, apng_fixtures::Height, 16384);
    });
    QTest::newRow("2^32-1 frames announced") << announced(0xffffffffu);
    QTest::newRow("65536 frames announced, a few hundred bytes") << announced(65536);
    QTest::newRow("65537 frames announced") << announced(65537);
}

void TestHostilePictures::apngShowsItsStill()
{
    QFETCH(QByteArray, bytes);
    g_largest = 0;
    g_watching = true;
    const auto picture = pictures::decodePicture(span(bytes), {0xfff0f0f0u, 0, 0});
    g_watching = false;
    QVERIFY(picture);
    QVERIFY(!picture->animation);
    QCOMPARE(picture->still.width, 12);
    QVERIFY2(g_largest < 64 * 1024, qPrintable(QStringLiteral("allocated %1 bytes").arg(g_largest.load())));
}

// A small file of 4000 frames: its bookkeeping costs about what its bytes
// cost, and it plays through every frame and round again.
void TestHostilePictures::apngOfThousandsOfFrames()
{
    constexpr int kFrames = 4000;
    using apng_fixtures::Chunk;
    const QByteArray bytes = changedApng([](std::vector<Chunk> &chunks) {
        // The frames after the default image: its frame 1 and frame 2 again and again.
        const std::size_t first = apng_fixtures::indexOf(chunks, "fcTL", 1);
        const std::vector<Chunk> pair(chunks.begin() + std::ptrdiff_t(first), chunks.begin() + std::ptrdiff_t(first) + 4);
        const Chunk end = chunks.back();
        chunks.resize(first);
        for (int i = 1; i < kFrames; i += 2)
            chunks.insert(chunks.end(), pair.begin(), pair.end());
        chunks.push_back(end);
        apng_fixtures::put32(chunks[apng_fixtures::indexOf(chunks, "acTL")].data, 0, kFrames + 1);
        std::uint32_t sequence = 0;
        for (Chunk &chunk : chunks)
            if (chunk.type == "fcTL" || chunk.type == "fdAT")
                apng_fixtures::put32(chunk.data, 0, sequence++);
    });
    QVERIFY(bytes.size() < 400 * 1024);

    g_largest = 0;
    g_watching = true;
    const auto animation = pictures::readApngAnimation(span(bytes));
    g_watching = false;
    QVERIFY(animation);
    QCOMPARE(animation->frames.size(), std::size_t(kFrames + 1));
    QVERIFY2(g_largest <= std::size_t(bytes.size()), qPrintable(QStringLiteral("allocated %1 bytes").arg(g_largest.load())));

    auto picture = pictures::decodePicture(span(bytes), {0xfff0f0f0u, 0, 0});
    QVERIFY(picture && picture->animation);
    for (int i = 0; i <= kFrames; ++i)
        QCOMPARE(picture->animation->advance(), i);
    QCOMPARE(picture->animation->advance(), 0);
}

QTEST_GUILESS_MAIN(TestHostilePictures)
#include "test_hostile_pictures.moc"
