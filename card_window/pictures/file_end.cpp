// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/file_end.h"

#include "card_window/pictures/checked_math.h"
#include "card_window/pictures/dib.h"
#include "card_window/pictures/picture.h"
#include "card_window/pictures/size_caps.h"

#include <algorithm>
#include <cstring>

namespace pictures {

namespace {

FileEnd endsAt(std::int64_t end)
{
    return {std::min(end, kMaxPictureFileBytes), 0};
}

FileEnd needs(std::int64_t count)
{
    return {std::nullopt, std::min(count, kMaxPictureFileBytes)};
}

// No end the format tells: the whole file, within the caps.
FileEnd wholeFile()
{
    return endsAt(kMaxPictureFileBytes);
}

std::uint32_t bigEndian32(Bytes bytes, std::size_t at)
{
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 | std::uint32_t(bytes[at + 2]) << 8
        | bytes[at + 3];
}

FileEnd bitmapEnd(Bytes prefix)
{
    if (std::int64_t(prefix.size()) < dib::kBitmapFileHeadersSize)
        return needs(dib::kBitmapFileHeadersSize);
    // Headers that describe no picture give none whatever follows them.
    return endsAt(dib::bitmapFileEnd(prefix).value_or(std::int64_t(prefix.size())));
}

// The directory (6 bytes, then 16 a entry) and every entry's image: the
// decoder's choice among them is its own business.
FileEnd iconEnd(Bytes prefix)
{
    constexpr std::int64_t kDirectoryHeader = 6;
    constexpr std::int64_t kEntrySize = 16;
    ByteReader reader(prefix);
    if (!reader.skip(4))
        return needs(kDirectoryHeader);
    const auto count = reader.u16();
    if (!count)
        return needs(kDirectoryHeader);
    const std::int64_t directoryEnd = kDirectoryHeader + kEntrySize * *count;
    if (std::int64_t(prefix.size()) < directoryEnd)
        return needs(directoryEnd);
    std::int64_t end = directoryEnd;
    for (unsigned entry = 0; entry < *count; ++entry) {
        reader.skip(8);
        const std::int64_t size = *reader.u32();
        const std::int64_t offset = *reader.u32();
        end = std::max(end, offset + size);
    }
    return endsAt(end);
}

// Chunks of a 4-byte length, a 4-byte type, the data and a 4-byte CRC, after
// the 8-byte signature, up to and with IEND.
FileEnd pngEnd(Bytes prefix)
{
    constexpr std::int64_t kLargestLength = 0x7fffffff;
    std::int64_t position = 8;
    for (;;) {
        if (std::int64_t(prefix.size()) < position + 8)
            return needs(position + 8);
        const std::int64_t length = bigEndian32(prefix, std::size_t(position));
        if (length > kLargestLength)
            return wholeFile();
        const std::int64_t next = position + 12 + length;
        if (std::memcmp(prefix.data() + position + 4, "IEND", 4) == 0)
            return endsAt(next);
        if (next >= kMaxPictureFileBytes)
            return wholeFile();
        position = next;
    }
}

// Runs of data sub-blocks from position on: a size byte, that many bytes,
// until a size of 0. Moves position past the run, or tells what it needs.
std::optional<FileEnd> skipSubBlocks(Bytes prefix, std::int64_t &position)
{
    for (;;) {
        if (std::int64_t(prefix.size()) <= position)
            return needs(position + 1);
        const std::uint8_t size = prefix[std::size_t(position)];
        position += 1 + size;
        if (size == 0)
            return std::nullopt;
    }
}

// The header and tables, then blocks until the trailer; a byte that begins
// no block ends the GIF for the decoder as the trailer does, so the end lies
// just past it.
FileEnd gifEnd(Bytes prefix)
{
    constexpr std::int64_t kHeaderSize = 13;
    constexpr std::uint8_t kExtensionIntroducer = 0x21;
    constexpr std::uint8_t kImageSeparator = 0x2c;
    constexpr std::int64_t kDescriptorSize = 9;
    const auto tableBytes = [](std::uint8_t packed) {
        return packed & 0x80 ? std::int64_t(3) << ((packed & 0x07) + 1) : 0;
    };
    if (std::int64_t(prefix.size()) < kHeaderSize)
        return needs(kHeaderSize);
    std::int64_t position = kHeaderSize + tableBytes(prefix[10]);
    for (;;) {
        if (std::int64_t(prefix.size()) <= position)
            return needs(position + 1);
        const std::uint8_t introducer = prefix[std::size_t(position)];
        if (introducer == kExtensionIntroducer) {
            position += 2;
        } else if (introducer == kImageSeparator) {
            const std::int64_t packedAt = position + kDescriptorSize;
            if (std::int64_t(prefix.size()) <= packedAt)
                return needs(packedAt + 1);
            // The descriptor, its table and the minimum code size byte.
            position = packedAt + 1 + tableBytes(prefix[std::size_t(packedAt)]) + 1;
        } else {
            return endsAt(position + 1);
        }
        if (const auto more = skipSubBlocks(prefix, position))
            return *more;
        if (position >= kMaxPictureFileBytes)
            return wholeFile();
    }
}

bool isStandaloneMarker(std::uint8_t marker)
{
    return marker == 0x01 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7);
}

// Markers after the start-of-image one: segments of a 2-byte length; after a
// start-of-scan segment, entropy-coded data in which 0xff is followed by 0
// (a stuffed byte) or a restart marker, until the next marker; and the
// end-of-image marker. Stray bytes where a marker should be are passed over,
// as libjpeg passes over them.
FileEnd jpegEnd(Bytes prefix)
{
    constexpr std::uint8_t kEndOfImage = 0xd9;
    constexpr std::uint8_t kStartOfScan = 0xda;
    const auto size = std::int64_t(prefix.size());
    std::int64_t position = 2;
    for (;;) {
        while (position < size && prefix[std::size_t(position)] != 0xff)
            ++position;
        while (position < size && prefix[std::size_t(position)] == 0xff)
            ++position;
        if (position >= size)
            return needs(position + 1);
        const std::uint8_t marker = prefix[std::size_t(position++)];
        if (marker == kEndOfImage)
            return endsAt(position);
        if (isStandaloneMarker(marker))
            continue;
        if (size < position + 2)
            return needs(position + 2);
        const std::int64_t length = std::int64_t(prefix[std::size_t(position)]) << 8 | prefix[std::size_t(position + 1)];
        if (length < 2)
            return wholeFile();
        position += length;
        if (marker != kStartOfScan)
            continue;
        // The scan's data ends at the first 0xff not followed by 0, a
        // restart marker or another 0xff.
        for (;;) {
            if (position < size) {
                const void *mark = std::memchr(prefix.data() + position, 0xff, std::size_t(size - position));
                position = mark ? static_cast<const std::uint8_t *>(mark) - prefix.data() : size;
            }
            if (size < position + 2)
                return needs(position + 2);
            const std::uint8_t next = prefix[std::size_t(position + 1)];
            if (next == 0 || (next >= 0xd0 && next <= 0xd7)) {
                position += 2;
                continue;
            }
            break;
        }
    }
}

// "RIFF", the size of what follows it, "WEBP": libwebp reads no further.
FileEnd webpEnd(Bytes prefix)
{
    if (prefix.size() < 8)
        return needs(8);
    const std::int64_t riffSize = std::int64_t(prefix[4]) | std::int64_t(prefix[5]) << 8
        | std::int64_t(prefix[6]) << 16 | std::int64_t(prefix[7]) << 24;
    return endsAt(8 + riffSize);
}

} // namespace

FileEnd pictureFileEnd(Bytes prefix)
{
    const auto format = recognizeFormat(prefix);
    if (!format)
        return prefix.size() < kRecognitionBytes ? needs(kRecognitionBytes) : endsAt(std::int64_t(prefix.size()));
    switch (*format) {
    case PictureFormat::Bitmap:
        return bitmapEnd(prefix);
    case PictureFormat::Icon:
    case PictureFormat::Cursor:
        return iconEnd(prefix);
    case PictureFormat::Png:
        return pngEnd(prefix);
    case PictureFormat::Gif:
        return gifEnd(prefix);
    case PictureFormat::Jpeg:
        return jpegEnd(prefix);
    case PictureFormat::Webp:
        return webpEnd(prefix);
    case PictureFormat::Pcx256:
    case PictureFormat::Pcx2:
        break;
    }
    return wholeFile();
}

} // namespace pictures
