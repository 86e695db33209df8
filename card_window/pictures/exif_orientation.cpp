// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/exif_orientation.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace pictures {

namespace {

constexpr std::uint8_t kExifHeader[] = {'E', 'x', 'i', 'f', 0, 0};
constexpr std::uint32_t kTiffMagic = 42;
constexpr std::uint32_t kOrientationTag = 0x0112;
constexpr std::uint32_t kShortType = 3;

} // namespace

// The data is "Exif\0\0" and a TIFF header: byte order ("II" little-endian,
// "MM" big-endian), 42, and the offset of the first IFD. An IFD is a count
// and 12-byte entries of tag, type, count and value (a single short sits in
// the value's first two bytes). Offsets count from the TIFF header.
int exifOrientation(Bytes app1)
{
    if (app1.size() < std::size(kExifHeader) || !std::equal(std::begin(kExifHeader), std::end(kExifHeader), app1.begin()))
        return 1;
    const Bytes tiff = app1.subspan(std::size(kExifHeader));
    if (tiff.size() < 8 || tiff[0] != tiff[1] || (tiff[0] != 'I' && tiff[0] != 'M'))
        return 1;
    ByteReader reader(tiff, tiff[0] == 'M' ? Endian::Big : Endian::Little);
    reader.skip(2);
    const std::uint16_t magic = reader.u16();
    const std::uint32_t firstIfd = reader.u32();
    reader.seek(firstIfd);
    const std::uint16_t entries = reader.u16();
    if (!reader.ok() || magic != kTiffMagic)
        return 1;
    for (std::uint32_t i = 0; i < entries; ++i) {
        const std::uint16_t tag = reader.u16();
        const std::uint16_t type = reader.u16();
        const std::uint32_t count = reader.u32();
        const std::uint16_t value = reader.u16();
        if (!reader.ok())
            return 1;
        if (tag != kOrientationTag) {
            reader.skip(2);
            continue;
        }
        if (type != kShortType || count != 1 || value < 1 || value > 8)
            return 1;
        return value;
    }
    return 1;
}

RowPlacement placeRow(int orientation, std::ptrdiff_t width, std::ptrdiff_t height, std::ptrdiff_t y)
{
    // For 5 to 8 the upright picture is height pixels wide, so a step of
    // height moves one row down it.
    switch (orientation) {
    case 2: // mirrored left to right
        return {y * width + width - 1, -1};
    case 3: // turned half a circle
        return {(height - 1 - y) * width + width - 1, -1};
    case 4: // mirrored top to bottom
        return {(height - 1 - y) * width, 1};
    case 5: // mirrored along the diagonal from the top-left corner
        return {y, height};
    case 6: // turned a quarter anticlockwise: the first stored row is the right column
        return {height - 1 - y, height};
    case 7: // mirrored along the diagonal from the top-right corner
        return {(width - 1) * height + height - 1 - y, -height};
    case 8: // turned a quarter clockwise: the first stored row is the left column
        return {(width - 1) * height + y, -height};
    default:
        return {y * width, 1};
    }
}

} // namespace pictures
