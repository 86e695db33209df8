// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/decoders.h"

#include "card_window/pictures/dib.h"

#include <algorithm>

// Icon and cursor files. Both are a directory of images; one entry
// is chosen and decoded, either as a PNG or as a device-independent bitmap
// followed by its AND mask. The result keeps its alpha: the picture box draws
// icons with Compositing::Blend, so alpha 0 shows the box's background.
//
// Decisions where the format leaves room, each on purpose:
// - The whole directory must lie in the data, since the choice rule looks at
//   every entry; the chosen entry's offset and size must too.
// - Bitmap entries: the size is the width and half the height of the entry's
//   own information header, not the directory's bytes. Their height must be
//   positive (icons are never stored top-down) and their pixels uncompressed,
//   1, 4, 8, 24 or 32 bits per pixel; any other entry makes no picture.
// - A set bit of the AND mask makes the pixel transparent (alpha 0). A pixel
//   that is also coloured in the XOR image would invert the screen on Windows;
//   here it shows the background like any other masked pixel.
// - 32-bit entries carry their own alpha, and when any pixel has a non-zero
//   alpha the alpha channel alone decides, as Windows does; the mask is then
//   not needed and not read. An entry whose alpha bytes are all 0 was written
//   by a tool that knew no alpha: it is taken as opaque and masked by its AND
//   mask, which it must then have in full.
// - A colour-table index past the stored table, or rows (colour or mask) cut
//   short by the end of the entry, make no picture, as for bitmap files.

namespace pictures {

namespace {

// ICONDIR, little-endian, 6 bytes:
//   0 u16 reserved   0
//   2 u16 type       1 icon, 2 cursor
//   4 u16 count      number of entries
// then count ICONDIRENTRY records of 16 bytes:
//   0 u8  width          pixels; 0 means 256
//   1 u8  height         pixels; 0 means 256
//   2 u8  colorCount     colours of a paletted image; 0 for 256 or more
//   3 u8  reserved
//   4 u16 planes         (cursor: hot spot x)
//   6 u16 bitCount       (cursor: hot spot y)
//   8 u32 bytesInRes     size of the image
//  12 u32 imageOffset    where the image begins, from the start of the file
constexpr std::size_t kEntrySize = 16;

struct Entry {
    std::uint8_t width = 0;
    std::uint8_t colorCount = 0;
    std::uint32_t size = 0;
    std::uint32_t offset = 0;
};

Entry readEntry(ByteReader &reader)
{
    Entry entry;
    entry.width = reader.u8();
    reader.skip(1); // height
    entry.colorCount = reader.u8();
    reader.skip(5);
    entry.size = reader.u32();
    entry.offset = reader.u32();
    return entry;
}

// The first entry 32 pixels wide with a colour-count byte of 16 or more, or
// else the last entry. The directory has been checked to fit, so no read of
// it fails.
Entry chooseEntry(ByteReader &reader, unsigned count)
{
    Entry last;
    for (unsigned i = 0; i < count; ++i) {
        last = readEntry(reader);
        if (last.width == 32 && last.colorCount >= 16)
            return last;
    }
    return last;
}

bool isPng(Bytes image)
{
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return image.size() >= 8 && std::equal(kSignature, kSignature + 8, image.begin());
}

// Sets alpha 0 wherever the AND mask has a set bit; the other pixels keep the
// alpha 255 that decoding gave them. The mask is one bit per pixel, high bits
// first, rows padded to 4 bytes and stored bottom-up like the colour rows.
// Most of a mask is clear, and a clear byte costs one test.
void applyMask(Bytes mask, Image &image)
{
    const int width = image.width;
    const std::int64_t stride = dib::rowStride(width, 1);
    for (int stored = 0; stored < image.height; ++stored) {
        const std::uint8_t *in = mask.data() + std::size_t(stored) * std::size_t(stride);
        std::uint32_t *out = image.pixels.data() + std::size_t(image.height - 1 - stored) * std::size_t(width);
        for (int x = 0; x < width; x += 8) {
            const unsigned bits = in[x >> 3];
            if (bits == 0)
                continue;
            const int count = std::min(8, width - x);
            for (int bit = 0; bit < count; ++bit)
                if ((bits >> (7 - bit)) & 1)
                    out[x + bit] &= 0x00ffffffu;
        }
    }
}

Result<Image> decodeBitmapEntry(Bytes entry)
{
    auto decoded = dib::decode(entry, dib::Container::IconEntry);
    if (!decoded)
        return decoded.refusal();
    Image &image = decoded->image;
    const bool hasAlphaByte = decoded->bitsPerPixel == 32;
    if (hasAlphaByte && std::any_of(image.pixels.begin(), image.pixels.end(),
                                    [](std::uint32_t pixel) { return (pixel >> 24) != 0; }))
        return std::move(image);
    if (!decoded->mask)
        return Refusal::NotAPicture;
    if (hasAlphaByte)
        for (std::uint32_t &pixel : image.pixels)
            pixel |= 0xff000000u;
    applyMask(*decoded->mask, image);
    return std::move(image);
}

// The directory: reserved 0, the type (1 icon, 2 cursor), the entry count.
struct Directory {
    std::uint16_t type = 0;
    std::uint16_t count = 0;
};

std::optional<Directory> readDirectory(ByteReader &reader)
{
    const std::uint16_t reserved = reader.u16();
    Directory directory;
    directory.type = reader.u16();
    directory.count = reader.u16();
    if (!reader.ok() || reserved != 0 || (directory.type != 1 && directory.type != 2) || directory.count == 0)
        return std::nullopt;
    return directory;
}

} // namespace

Result<Image> decodeIcon(Bytes bytes)
{
    ByteReader reader(bytes);
    const auto directory = readDirectory(reader);
    if (!directory || reader.remaining() < std::size_t(directory->count) * kEntrySize)
        return Refusal::NotAPicture;

    const Entry entry = chooseEntry(reader, directory->count);
    const Bytes image = reader.at(entry.offset, entry.size);
    if (!reader.ok())
        return Refusal::NotAPicture;
    if (isPng(image))
        return decodePng(image);
    return decodeBitmapEntry(image);
}

namespace {

bool isIconOfType(Bytes first, std::uint8_t type)
{
    return first[0] == 0 && first[1] == 0 && first[2] == type && first[3] == 0 && (first[4] | first[5]) != 0;
}

bool isIcon(Bytes first)
{
    return isIconOfType(first, 1);
}

bool isCursor(Bytes first)
{
    return isIconOfType(first, 2);
}

// The directory (6 bytes, then 16 an entry) and every entry's image: the
// decoder's choice among them is its own business.
FileEnd iconEnd(Bytes prefix)
{
    constexpr std::int64_t kDirectoryHeader = 6;
    ByteReader reader(prefix);
    reader.skip(4);
    const std::uint16_t count = reader.u16();
    if (!reader.ok())
        return fileEndNeeds(kDirectoryHeader);
    const std::int64_t directoryEnd = kDirectoryHeader + std::int64_t(kEntrySize) * count;
    if (std::int64_t(prefix.size()) < directoryEnd)
        return fileEndNeeds(directoryEnd);
    std::int64_t end = directoryEnd;
    for (unsigned i = 0; i < count; ++i) {
        const Entry entry = readEntry(reader);
        end = std::max(end, std::int64_t(entry.offset) + entry.size);
    }
    return fileEndsAt(end);
}

Result<DecodedPicture> decode(Bytes bytes, const DrawingTarget &)
{
    return stillPicture(decodeIcon(bytes));
}

} // namespace

// The mask shows the background where alpha is 0, which the blend gives
// exactly; partial alpha blends the same way.
const Codec kIconCodec{PictureFormat::Icon, isIcon, iconEnd, Compositing::Blend, decode};
const Codec kCursorCodec{PictureFormat::Cursor, isCursor, iconEnd, Compositing::Blend, decode};

} // namespace pictures
