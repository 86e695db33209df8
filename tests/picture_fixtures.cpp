// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/picture_fixtures.h"

#include <png.h>
#include <zlib.h>

#include <cstdio>

#include <jpeglib.h>

namespace fixtures {

namespace {

// Samples per pixel for a PNG colour type: a palette pixel is one index, and the default case is
// RGBA.
int channelsOf(int colorType)
{
    switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// libpng's write callback appends each piece to the QByteArray that encodePng registers as the io
// pointer.
void appendToArray(png_structp png, png_bytep data, size_t length)
{
    static_cast<QByteArray *>(png_get_io_ptr(png))->append(reinterpret_cast<const char *>(data), qsizetype(length));
}

// PNG's 4-byte fields are big-endian: 13 becomes 00 00 00 0D.
void appendBigEndian(QByteArray &bytes, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char(value >> shift));
}

} // namespace

QByteArray encodePng(const PngFixture &fixture)
{
    QByteArray bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // The fixtures are valid by construction; a libpng error aborts the test.
    png_set_write_fn(png, &bytes, appendToArray, nullptr);
    // The header, PLTE, tRNS and sRGB are all set on info before png_write_info writes them.
    png_set_IHDR(png, info, png_uint_32(fixture.width), png_uint_32(fixture.height), fixture.bitDepth, fixture.colorType,
                 fixture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // Palette bytes are read in triples, and a trailing 1 or 2 bytes are ignored: 7 bytes give 2
    // entries.
    for (std::size_t i = 0; i + 2 < fixture.palette.size(); i += 3)
        palette.push_back({fixture.palette[i], fixture.palette[i + 1], fixture.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!fixture.paletteAlpha.empty())
        png_set_tRNS(png, info, fixture.paletteAlpha.data(), int(fixture.paletteAlpha.size()), nullptr);
    // Marked sRGB: without it libpng's simplified reader takes 16-bit samples
    // as linear light.
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);
    // Samples below 8 bits sit one per byte in the buffer; packing makes libpng join them into the
    // file's bit depth.
    if (fixture.bitDepth < 8)
        png_set_packing(png);
    // With interlace handling, png_write_image takes full rows and libpng makes the Adam7 passes
    // from them.
    if (fixture.interlaced)
        png_set_interlace_handling(png);

    // One sample per byte below 8 bits (packed by libpng), big-endian pairs at 16.
    const int channels = channelsOf(fixture.colorType);
    // The buffer is sized from the header, not from samples: extra samples are dropped and missing
    // ones stay 0. For 5 by 3 RGB at 16 bits, rows are 30 bytes and the buffer is 90 bytes; the
    // sample 0x1234 is stored as 0x12, 0x34.
    const int bytesPerSample = fixture.bitDepth == 16 ? 2 : 1;
    const std::size_t rowBytes = std::size_t(fixture.width * channels * bytesPerSample);
    std::vector<png_byte> pixels(rowBytes * std::size_t(fixture.height));
    for (std::size_t i = 0; i < fixture.samples.size() && i * bytesPerSample < pixels.size(); ++i) {
        if (bytesPerSample == 2) {
            pixels[2 * i] = png_byte(fixture.samples[i] >> 8);
            pixels[2 * i + 1] = png_byte(fixture.samples[i]);
        } else {
            pixels[i] = png_byte(fixture.samples[i]);
        }
    }
    // One pointer per row into the single pixel buffer.
    std::vector<png_bytep> rows;
    for (int y = 0; y < fixture.height; ++y)
        rows.push_back(pixels.data() + std::size_t(y) * rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    // The file is complete in bytes after png_write_end, so the structures can be freed first.
    png_destroy_write_struct(&png, &info);
    return bytes;
}

QByteArray encodeRgbaPng(int width, int height, const std::function<std::uint32_t(int x, int y)> &color)
{
    // Stored as 8-bit RGBA with no palette or transparency chunk.
    PngFixture fixture{width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, {}, {}, {}};
    fixture.samples.reserve(std::size_t(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t pixel = color(x, y);
            // The shifts reorder 0xAARRGGBB into the file's R, G, B, A order: 0x80ff0000 gives
            // 255, 0, 0, 128.
            for (const int shift : {16, 8, 0, 24})
                fixture.samples.push_back(std::uint16_t((pixel >> shift) & 0xff));
        }
    }
    return encodePng(fixture);
}

QByteArray pngHeaderOnly(std::uint32_t width, std::uint32_t height)
{
    QByteArray chunk("IHDR");
    appendBigEndian(chunk, width);
    appendBigEndian(chunk, height);
    // Bit depth 8, colour type 6 (RGBA), then default compression and filter, and no interlace;
    // this completes the 13 data bytes.
    chunk.append("\x08\x06\x00\x00\x00", 5);
    // The PNG signature, then the chunk length; no IDAT or IEND follows.
    QByteArray bytes("\x89PNG\r\n\x1a\n", 8);
    appendBigEndian(bytes, 13);
    bytes.append(chunk);
    // The CRC covers the chunk type and data but not the length, as PNG requires.
    appendBigEndian(bytes, std::uint32_t(crc32(0, reinterpret_cast<const Bytef *>(chunk.constData()), uInt(chunk.size()))));
    return bytes;
}

QByteArray encodeJpeg(JpegKind kind, int width, int height, const SampleSource &sample, int quality)
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    // libjpeg allocates the output buffer and sets size when compression finishes.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    switch (kind) {
    case JpegKind::Grey:
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case JpegKind::Colour:
    case JpegKind::Progressive:
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
        break;
    case JpegKind::Cmyk:
    case JpegKind::Ycck:
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        break;
    case JpegKind::TwoComponents:
        info.input_components = 2;
        // The two components are declared with an unknown colour space, so the defaults apply no
        // colour conversion to them.
        info.in_color_space = JCS_UNKNOWN;
        break;
    }
    // The defaults are derived from the input colour space and component count, so they are set
    // after those; quality and the changes below come after, or the defaults would overwrite them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // Converts the CMYK input to YCCK in the file.
    if (kind == JpegKind::Ycck)
        jpeg_set_colorspace(&info, JCS_YCCK);
    if (kind == JpegKind::Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    // One scanline is reused for each row, with components interleaved per pixel.
    std::vector<JSAMPLE> row(std::size_t(width * info.input_components));
    // next_scanline advances with each jpeg_write_scanlines call.
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < info.input_components; ++c)
                row[std::size_t(x * info.input_components + c)] = sample(x, y, c);
        }
        JSAMPROW rowPointer = row.data();
        jpeg_write_scanlines(&info, &rowPointer, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The QByteArray copies the bytes, so the libjpeg buffer is freed with free.
    QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    free(buffer);
    return bytes;
}

QByteArray exifOrientationBlock(int orientation, bool bigEndian)
{
    QByteArray tiff;
    // Writes the low size bytes of value in the chosen order: 42 as 2 bytes is 2A 00 in "II" order
    // and 00 2A in "MM" order.
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            tiff.append(char(value >> (8 * (bigEndian ? size - 1 - i : i))));
    };
    // An 8-byte TIFF header, one IFD of two 12-byte entries, then a 4-byte next offset: 38 bytes,
    // and 44 with the EXIF prefix.
    tiff.append(bigEndian ? "MM" : "II");
    put(42, 2);
    put(8, 4); // the first IFD right after this header
    put(2, 2); // two entries
    put(0x010f, 2); // camera maker, an ASCII string of 4 bytes kept in the value
    put(2, 2);
    put(4, 4);
    // The three letters and their terminating zero fill the 4-byte value field.
    tiff.append("Cam", 4);
    put(0x0112, 2);
    put(3, 2);
    put(1, 4);
    // The short sits in the first two bytes of its 4-byte value field, and the next line pads it.
    put(std::uint32_t(orientation), 2);
    put(0, 2);
    put(0, 4); // no next IFD
    // The EXIF identifier and its two zero bytes come before the TIFF data.
    return QByteArray("Exif\0\0", 6) + tiff;
}

QByteArray withApp1(const QByteArray &jpeg, const QByteArray &data)
{
    QByteArray segment("\xff\xe1", 2);
    // The segment length counts its own two bytes: a 44-byte EXIF block gives 46, written 00 2E.
    const qsizetype length = data.size() + 2;
    segment.append(char(length >> 8));
    segment.append(char(length));
    segment.append(data);
    // The segment goes after the 2-byte start-of-image marker.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

} // namespace fixtures
