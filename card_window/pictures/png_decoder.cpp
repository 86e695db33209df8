// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/decoders.h"

#include "card_window/pictures/apng.h"
#include "card_window/pictures/apng_player.h"
#include "card_window/pictures/size_caps.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <new>

namespace pictures {

namespace {

// The simplified reader writes bytes in the order it is told; these orders
// make each pixel the 0xAARRGGBB word of Image.
constexpr png_uint_32 kWordFormat = std::endian::native == std::endian::little ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;

// libpng 1.6.39 as shipped by Debian scrambles the rows of interlaced 16-bit
// images when its simplified reader reduces them to 8 bits, while its 16-bit
// linear output of the same images is right. Those images are read linear
// and encoded to 8-bit sRGB here.
bool isInterlaced16Bit(Bytes bytes)
{
    // The header chunk comes first: bit depth at byte 24, interlace method at 28.
    return bytes.size() > 28 && bytes[24] == 16 && bytes[28] != 0;
}

std::uint8_t srgbFromLinear(std::uint16_t linear)
{
    static const auto table = [] {
        std::array<std::uint8_t, 65536> values{};
        for (std::size_t i = 0; i < values.size(); ++i) {
            // libpng decodes sRGB files with its gamma of 1/2.2, not the
            // piecewise sRGB curve; the inverse of that keeps 8-bit values.
            values[i] = std::uint8_t(std::lround(std::pow(double(i) / 65535.0, 1.0 / 2.2) * 255.0));
        }
        return values;
    }();
    return table[linear];
}

bool finishThroughLinear(png_image &png, std::uint32_t *pixels, std::size_t stride)
{
    png.format = PNG_FORMAT_LINEAR_RGB_ALPHA;
    const std::size_t width = png.width;
    const std::size_t count = width * png.height;
    std::vector<std::uint16_t> linear;
    try {
        linear.resize(count * 4);
    } catch (const std::bad_alloc &) {
        png_image_free(&png);
        return false;
    }
    if (!png_image_finish_read(&png, nullptr, linear.data(), 0, nullptr))
        return false;
    // Linear output is premultiplied by alpha.
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t *sample = &linear[4 * i];
        const std::uint32_t alpha = sample[3];
        const auto channel = [alpha](std::uint32_t premultiplied) -> std::uint32_t {
            if (alpha == 0)
                return 0;
            return srgbFromLinear(std::uint16_t(std::min<std::uint32_t>(65535, (premultiplied * 65535 + alpha / 2) / alpha)));
        };
        pixels[i / width * stride + i % width] = ((alpha * 255 + 32767) / 65535) << 24 | channel(sample[0]) << 16 | channel(sample[1]) << 8
            | channel(sample[2]);
    }
    return true;
}

bool beginRead(png_image &png, Bytes bytes)
{
    png.version = PNG_IMAGE_VERSION;
    return !bytes.empty() && png_image_begin_read_from_memory(&png, bytes.data(), bytes.size());
}

// Reads the pixels of a begun image into pixels, its rows stride words
// apart; frees the reader either way.
bool finishRead(png_image &png, Bytes bytes, std::uint32_t *pixels, std::size_t stride)
{
    if (isInterlaced16Bit(bytes))
        return finishThroughLinear(png, pixels, stride);
    png.format = kWordFormat;
    // png_image_finish_read frees the reader whether it succeeds or not. Its
    // row stride counts components, four to a word.
    return png_image_finish_read(&png, nullptr, pixels, png_int_32(stride * 4), nullptr);
}

} // namespace

// libpng's simplified reader keeps its errors and warnings in the png_image
// and never prints them, so nothing reaches the terminal on bad bytes.
Result<Image> decodePng(Bytes bytes)
{
    png_image png{};
    if (!beginRead(png, bytes))
        return Refusal::NotAPicture;
    // The size is known before any pixel memory is taken.
    auto image = allocateImage(png.width, png.height);
    if (!image) {
        png_image_free(&png);
        return image;
    }
    if (!finishRead(png, bytes, image->pixels.data(), std::size_t(image->width)))
        return Refusal::NotAPicture;
    return image;
}

bool decodePngInto(Bytes bytes, int width, int height, std::uint32_t *pixels, std::size_t stride)
{
    png_image png{};
    if (!beginRead(png, bytes))
        return false;
    if (png.width != png_uint_32(width) || png.height != png_uint_32(height)) {
        png_image_free(&png);
        return false;
    }
    return finishRead(png, bytes, pixels, stride);
}

namespace {

bool isPng(Bytes first)
{
    return first[0] == 0x89 && first[1] == 'P' && first[2] == 'N' && first[3] == 'G';
}

// Chunks of a 4-byte length, a 4-byte type, the data and a 4-byte CRC, after
// the 8-byte signature, up to and with IEND.
FileEnd pngEnd(Bytes prefix)
{
    constexpr std::uint32_t kLargestLength = 0x7fffffff;
    ByteReader reader(prefix, Endian::Big);
    reader.skip(8);
    for (;;) {
        const std::int64_t position = std::int64_t(reader.position());
        const std::uint32_t length = reader.u32();
        const Bytes type = reader.take(4);
        if (!reader.ok())
            return fileEndNeeds(position + 8);
        if (length > kLargestLength)
            return wholeFile();
        const std::int64_t next = position + 12 + length;
        if (std::equal(type.begin(), type.end(), "IEND"))
            return fileEndsAt(next);
        if (next >= kMaxPictureFileBytes)
            return wholeFile();
        reader.seek(std::uint64_t(next));
        if (!reader.ok())
            return fileEndNeeds(next + 8);
    }
}

// A PNG whose animation is whole plays; any other shows its still.
Result<DecodedPicture> decode(Bytes bytes, const DrawingTarget &target)
{
    if (auto player = ApngPlayer::create(readApngAnimation(bytes), target.background))
        return DecodedPicture{PictureFormat::Png, {}, std::move(player)};
    return stillPicture(decodePng(bytes));
}

} // namespace

const Codec kPngCodec{PictureFormat::Png, isPng, pngEnd, Compositing::Blend, decode};

} // namespace pictures
