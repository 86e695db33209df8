// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The device-independent bitmap shared by bitmap files and the entries of icon
// and cursor files: the information header, the colour masks or colour table,
// and the rows of pixels. Qt-free, like every decoder.

#include "card_window/pictures/byte_reader.h"
#include "card_window/pictures/image.h"
#include "card_window/pictures/picture.h"

#include <array>
#include <cstdint>
#include <optional>

namespace pictures::dib {

// BITMAPINFOHEADER, little-endian, 40 bytes, and what the longer V2 to V5
// headers put after it:
//   0 u32 headerSize       40, 52 (V2), 56 (V3), 108 (V4), 124 (V5); others are read by their first 40
//   4 i32 width            pixels
//   8 i32 height           pixels; negative for top-down bitmaps; in an icon, twice the image height
//  12 u16 planes           1
//  14 u16 bitCount         bits per pixel
//  16 u32 compression      0 uncompressed, 3 bit fields, 6 bit fields with alpha
//  20 u32 imageSize        not used: the rows are sized from width, height and bitCount
//  24 i32 xPixelsPerMetre  not used
//  28 i32 yPixelsPerMetre  not used
//  32 u32 colorsUsed       colour-table entries; 0 means 2 to the power of bitCount
//  36 u32 colorsImportant  not used
//  40 u32[3] red, green and blue masks   headers of 52 bytes or more
//  52 u32    alpha mask                  headers of 56 bytes or more
// A 40-byte header with bit fields is followed by its masks instead: three,
// or four with alpha.
inline constexpr std::int64_t kInfoHeaderSize = 40;

enum class Compression : std::uint32_t { Uncompressed = 0, BitFields = 3, AlphaBitFields = 6 };

// Where each channel lies in a 16- or 32-bit pixel. An alpha mask of 0 leaves
// every pixel opaque; a colour mask of 0 makes no picture.
struct ChannelMasks {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    std::uint32_t alpha = 0;
};

struct InfoHeader {
    std::uint32_t headerSize = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::optional<ChannelMasks> masks; // set for bit fields
    // Bytes from the header's start to what follows it: the header and the
    // masks stored after a 40-byte one.
    std::int64_t extent = 0;
};

// Reads the information header, masks included, from the reader's position;
// nothing when it does not fit in the data or is shorter than 40 bytes.
std::optional<InfoHeader> readInfoHeader(ByteReader &reader);

// Bytes in one stored row, padded to a multiple of 4.
std::int64_t rowStride(std::int64_t width, int bitsPerPixel);

// The file a bitmap sits in, which decides the few rules in which they differ.
enum class Container {
    // A bitmap file: the information header after a 14-byte file header, the
    // rows at the file header's data offset; a negative height is top-down;
    // bit fields are read; a 32-bit pixel's fourth byte is not alpha.
    BitmapFile,
    // The bitmap of an icon or cursor entry: the header at the start, the rows
    // right after the colour table and the AND mask after them; the height is
    // doubled and positive; only uncompressed pixels; a 32-bit pixel's fourth
    // byte is its alpha.
    IconEntry,
};

struct Decoded {
    Image image;
    int bitsPerPixel = 0;
    // An icon entry's AND mask rows, when they are all in the data.
    std::optional<Bytes> mask;
};

// Reads the header, the colour table or masks, and the rows of the bitmap in
// bytes. Not a picture when the header is malformed or of a kind not decoded
// (only one plane; 1, 4, 8, 24 or 32 bits uncompressed; 16 or 32 with valid
// bit fields), the table or the rows do not fit in the data, or a pixel names
// an entry past the stored colour table; too large past the size caps. An
// icon entry of fewer than 32 bits must also hold its whole mask: only 32-bit
// entries may do without (see icon_decoder.cpp), and that is known before
// any pixel memory is allocated.
Result<Decoded> decode(Bytes bytes, Container container);

// Where a bitmap file's rows end, from its headers: the most of the file the
// picture can need.
FileEnd bitmapFileEnd(Bytes prefix);

} // namespace pictures::dib
