// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Writes the fuzz seeds of the bitmap, icon, PCX, WebP and animated PNG
// targets, and of the whole set-picture path, from the same builders as the
// decoder tests and, for animated PNG, from their files in tests/data/apng:
//   build-fuzz/fuzz/write_fuzz_seeds fuzz/seeds
// The files are committed; run this again after changing the builders.

#include "tests/still_fixtures.h"
#include "tests/webp_fixtures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using still_fixtures::Bytes;
using still_fixtures::Dib;

namespace {

// A bitmap of the given depth and size, whose palette and pixels are drawn from
// still_fixtures::noise with the state starting at seed.
Dib dib(int bits, int width, int height, std::uint32_t seed)
{
    Dib d;
    d.bits = bits;
    d.width = width;
    d.height = height;
    std::uint32_t state = seed;
    if (bits <= 8) {
        // Depths of 1 and 4 bits get full palettes of 2 and 16 colours, but 8 bits gets only 20
        // rather than 256.
        const int colours = bits == 8 ? 20 : 1 << bits;
        for (int i = 0; i < colours; ++i)
            d.palette.push_back(still_fixtures::noise(state) & 0xffffff);
        // Each index is taken modulo the palette size so that it names an entry that exists: with
        // 20 colours it lies in 0 to 19.
        for (int i = 0; i < width * height; ++i)
            d.pixels.push_back(still_fixtures::noise(state) % std::uint32_t(colours));
    } else {
        // Deeper bitmaps keep whole noise words; a caller that wants 16-bit values masks them
        // itself, as the 565 seed does.
        for (int i = 0; i < width * height; ++i)
            d.pixels.push_back(still_fixtures::noise(state));
    }
    return d;
}

// In row-major order, true on column 0, on row 0 and on the diagonal x == y: in a 3 x 3 mask only
// (2,1) and (1,2) are false.
std::vector<bool> mask(int width, int height)
{
    std::vector<bool> m;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            m.push_back(x == 0 || y == 0 || x == y);
    return m;
}

// Width and height are stored in one byte each; every caller here passes sizes of 32 or less.
// Passing false for withMask builds the bitmap with no mask.
still_fixtures::IconEntry entry(const Dib &d, std::uint8_t colorCount, bool withMask = true)
{
    still_fixtures::IconEntry e;
    e.width = std::uint8_t(d.width);
    e.height = std::uint8_t(d.height);
    e.colorCount = colorCount;
    e.bitCount = std::uint16_t(d.bits);
    e.image = still_fixtures::iconBitmapImage(d, withMask ? std::optional(mask(d.width, d.height)) : std::nullopt);
    return e;
}

// Version 3 for 1 bit, otherwise 5. bytesPerLine rounds up to whole bytes and then to an even
// count: 13 pixels at 8 bits give (104 + 7) / 8 = 13, then 14, and 21 pixels at 1 bit give 3, then
// 4.
still_fixtures::Pcx pcx(int bits, int width, int height)
{
    still_fixtures::Pcx p;
    p.bitsPerPixel = std::uint8_t(bits);
    p.version = bits == 1 ? 3 : 5;
    p.xMax = std::uint16_t(width - 1);
    p.yMax = std::uint16_t(height - 1);
    p.bytesPerLine = std::uint16_t(((width * bits + 7) / 8 + 1) & ~1);
    std::uint32_t state = 7;
    for (int y = 0; y < height; ++y) {
        Bytes line;
        for (int x = 0; x < p.bytesPerLine; ++x)
            line.push_back(x % 5 < 3 ? 0xc5 : std::uint8_t(still_fixtures::noise(state)));
        p.lines.push_back(line);
    }
    // Only 8-bit images get palette entries here, 256 of them.
    if (bits == 8)
        for (int i = 0; i < 256; ++i)
            p.palette.push_back(still_fixtures::noise(state) & 0xffffff);
    return p;
}

// The folder is created on every call, so no target folder has to exist beforehand.
void write(const std::filesystem::path &folder, const std::string &name, const Bytes &bytes)
{
    std::filesystem::create_directories(folder);
    std::ofstream(folder / name, std::ios::binary).write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

} // namespace

int main(int argc, char **argv)
{
    // Exactly one argument is taken, the seeds root; anything else prints the usage and exits with
    // 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <fuzz/seeds>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path seeds = argv[1];
    // Each group holds name and byte pairs; it is written to its own target's folder and again to
    // the set-picture folder.
    std::vector<std::pair<std::string, Bytes>> bitmaps, icons, pcxs, webps, apngs;

    for (int bits : {1, 4, 8, 24, 32})
        bitmaps.push_back({"bitmap-" + std::to_string(bits) + "bit.bmp", still_fixtures::bitmapFile(dib(bits, 13, 5, std::uint32_t(bits)))});
    {
        // Each d = dib(...) replaces the whole Dib, so fields set for one seed do not carry into
        // the next.
        Dib d = dib(8, 9, 4, 3);
        d.topDown = true;
        bitmaps.push_back({"bitmap-topdown.bmp", still_fixtures::bitmapFile(d)});
        d = dib(4, 7, 3, 4);
        d.colorsUsed = 0;
        bitmaps.push_back({"bitmap-gap.bmp", still_fixtures::bitmapFile(d, 9)});
        d = dib(8, 6, 3, 5);
        d.compression = 1;
        bitmaps.push_back({"bitmap-rle8.bmp", still_fixtures::bitmapFile(d)});
        d = dib(24, 6, 3, 6);
        // The pixels are drawn at 24 bits, but the header declares 16.
        d.bits = 16;
        bitmaps.push_back({"bitmap-16bit.bmp", still_fixtures::bitmapFile(d)});
        d = dib(8, 7, 3, 7);
        d.headerSize = 124;
        bitmaps.push_back({"bitmap-v5-8bit.bmp", still_fixtures::bitmapFile(d)});
        // Bit fields: masks after a 40-byte header, inside a V5 one, and
        // with alpha after a 40-byte header.
        d = dib(32, 6, 3, 8);
        d.bits = 16;
        d.compression = 3;
        d.masks = {0xf800, 0x07e0, 0x001f};
        // The masks 0xf800, 0x07e0 and 0x001f together cover exactly 0xffff, so each pixel is cut
        // down to those 16 bits.
        for (std::uint32_t &pixel : d.pixels)
            pixel &= 0xffff;
        bitmaps.push_back({"bitmap-16bit-565.bmp", still_fixtures::bitmapFile(d)});
        d = dib(32, 6, 3, 9);
        d.compression = 3;
        d.headerSize = 124;
        // Ten bits each for red, green and blue and two bits for alpha, covering all 32 bits with
        // no overlap.
        d.masks = {0x3ff00000, 0x000ffc00, 0x000003ff, 0xc0000000u};
        bitmaps.push_back({"bitmap-v5-bitfields-1010102.bmp", still_fixtures::bitmapFile(d)});
        // With no new dib, this seed keeps the pixels of the V5 seed above and changes only its
        // compression, header size and masks.
        d.compression = 6;
        d.headerSize = 40;
        d.masks = {0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000u};
        bitmaps.push_back({"bitmap-alpha-bitfields.bmp", still_fixtures::bitmapFile(d)});
    }

    // Four entries at 8 and 32 bits and at sizes of 16 and 32, with the 32-bit 32 x 32 one listed
    // last.
    icons.push_back({"icon-last-entry.ico", still_fixtures::iconFile({entry(dib(8, 16, 16, 1), 0), entry(dib(8, 32, 32, 2), 0),
                                                               entry(dib(32, 16, 16, 3), 0), entry(dib(32, 32, 32, 4), 0)})});
    icons.push_back({"icon-16-colours.ico", still_fixtures::iconFile({entry(dib(4, 16, 16, 1), 16), entry(dib(4, 32, 32, 2), 16),
                                                                    entry(dib(24, 16, 16, 3), 0)})});
    for (int bits : {1, 4, 8, 24})
        icons.push_back({"icon-" + std::to_string(bits) + "bit.ico", still_fixtures::iconFile({entry(dib(bits, 11, 6, 9), 0)})});
    icons.push_back({"icon-32bit-nomask.ico", still_fixtures::iconFile({entry(dib(32, 9, 5, 10), 0, false)})});
    icons.push_back({"cursor.cur", still_fixtures::iconFile({entry(dib(1, 16, 16, 11), 2)}, 2)});
    {
        std::uint32_t state = 12;
        std::vector<std::uint32_t> pixels;
        for (int i = 0; i < 6 * 5; ++i)
            pixels.push_back(still_fixtures::noise(state));
        // An entry whose image is a PNG file rather than a bitmap; its 30 noise pixels match the 6
        // x 5 size.
        still_fixtures::IconEntry png;
        png.width = 6;
        png.height = 5;
        png.bitCount = 32;
        png.image = still_fixtures::pngFile(6, 5, pixels);
        icons.push_back({"icon-png.ico", still_fixtures::iconFile({entry(dib(8, 16, 16, 13), 0), png})});
    }

    pcxs.push_back({"pcx-256.pcx", still_fixtures::pcxFile(pcx(8, 13, 5))});
    pcxs.push_back({"pcx-2.pcx", still_fixtures::pcxFile(pcx(1, 21, 5))});
    {
        // 24-bit colour: a red, a green and a blue line in each scan line.
        still_fixtures::Pcx rgb = pcx(8, 6, 3);
        rgb.planes = 3;
        rgb.palette.clear();
        // The extra planes are a copy and a reversed copy of the first, so each scan line triples:
        // 6 bytes become 18. The palette that pcx added has been cleared above.
        for (Bytes &line : rgb.lines) {
            const Bytes red = line;
            line.insert(line.end(), red.begin(), red.end());
            line.insert(line.end(), red.rbegin(), red.rend());
        }
        pcxs.push_back({"pcx-24bit.pcx", still_fixtures::pcxFile(rgb)});
    }

    {
        std::uint32_t state = 14;
        std::vector<std::uint32_t> opaque, translucent;
        for (int i = 0; i < 13 * 5; ++i) {
            const std::uint32_t colour = still_fixtures::noise(state);
            // The same noise colours are used twice: the opaque set forces alpha to 0xff, while
            // the translucent set keeps the noise alpha.
            opaque.push_back(colour | 0xff000000u);
            translucent.push_back(colour);
        }
        using webp_fixtures::Compression;
        webps.push_back({"webp-lossy.webp", webp_fixtures::stillFile(13, 5, opaque, Compression::Lossy)});
        webps.push_back({"webp-lossy-alpha.webp", webp_fixtures::stillFile(13, 5, translucent, Compression::Lossy)});
        webps.push_back({"webp-lossless.webp", webp_fixtures::stillFile(13, 5, opaque, Compression::Lossless)});
        webps.push_back({"webp-lossless-alpha.webp", webp_fixtures::stillFile(13, 5, translucent, Compression::Lossless)});
        // Between them the three frames cover lossy coding, disposal to the background and a frame
        // drawn without blending.
        webp_fixtures::Frame lossy = webp_fixtures::solidFrame(2, 2, 6, 4, 0x80ff0000u, 0);
        lossy.compression = Compression::Lossy;
        lossy.disposeToBackground = true;
        webp_fixtures::Frame replacing = webp_fixtures::solidFrame(4, 0, 4, 6, 0x4000ff00u, 30);
        replacing.blend = false;
        webps.push_back({"webp-animated.webp",
                         webp_fixtures::animationFile(10, 6, {webp_fixtures::solidFrame(0, 0, 10, 6, 0xff0000ffu, 100), lossy,
                                                              replacing})});
    }

    // The stream is not checked, so a file that cannot be opened gives an empty seed.
    for (const char *name : {"dispose-mixed", "default-image-not-a-frame", "palette", "ffmpeg"}) {
        std::ifstream file(std::string(TEST_DATA_DIR "/apng/") + name + ".png", std::ios::binary);
        apngs.push_back({std::string("apng-") + name + ".png", Bytes(std::istreambuf_iterator<char>(file), {})});
    }

    for (const auto &[name, bytes] : bitmaps)
        write(seeds / "fuzz_bitmap", name, bytes);
    for (const auto &[name, bytes] : icons)
        write(seeds / "fuzz_icon", name, bytes);
    for (const auto &[name, bytes] : pcxs)
        write(seeds / "fuzz_pcx", name, bytes);
    for (const auto &[name, bytes] : webps)
        write(seeds / "fuzz_webp", name, bytes);
    for (const auto &[name, bytes] : apngs)
        write(seeds / "fuzz_apng", name, bytes);
    // Every seed is written again into the set-picture folder; the names differ across groups, so
    // none overwrites another there.
    for (const auto *group : {&bitmaps, &icons, &pcxs, &webps, &apngs})
        for (const auto &[name, bytes] : *group)
            write(seeds / "fuzz_decode_picture", name, bytes);
    return 0;
}
