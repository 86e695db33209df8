// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/decoders.h"

#include "card_window/pictures/checked_math.h"
#include "card_window/pictures/size_caps.h"

#include <algorithm>
#include <vector>

// PCX pictures: a 128-byte header, run-length encoded scan lines, and for
// 256 colours a palette at the very end. Three kinds: 256 colours and two
// colours in one plane, and 24-bit colour in three planes of 8 bits.
//
// Decisions where the format leaves room, each on purpose:
// - The picture is the header's window, xMax - xMin + 1 by yMax - yMin + 1
//   pixels; each scan line holds bytesPerLine bytes, of which the pixels
//   beyond the window's width are padding. A bytesPerLine too short for the
//   width makes no picture.
// - Runs may carry on from one scan line into the next: old writers did so,
//   and the decoded byte stream is the same either way.
// - Scan lines cut short by the end of the data make no picture, as for
//   bitmaps: nothing is shown that was not read.
// - 256 colours: the byte 769 bytes before the end must be the 0C marker;
//   without it there is no palette and so no picture. The image data is read
//   only up to that marker.
// - Two colours: a clear bit is black and a set bit white, high bits first;
//   the header's 16-colour palette plays no part.
// - 24-bit colour: each scan line holds a red, a green and a blue plane of
//   bytesPerLine bytes each, in that order, as ImageMagick, ffmpeg and
//   netpbm write them; a palette after the data plays no part.
// - Any other bit depth or number of planes makes no picture.

namespace pictures {

namespace {

// PCX header, little-endian, 128 bytes:
//   0 u8  manufacturer   0A
//   1 u8  version
//   2 u8  encoding       1, run-length
//   3 u8  bitsPerPixel   per plane: 1 or 8 here
//   4 u16 xMin           the picture's window, inclusive
//   6 u16 yMin
//   8 u16 xMax
//  10 u16 yMax
//  12 u16 hDpi           not used
//  14 u16 vDpi           not used
//  16 u8[48] colorMap    16-colour palette, not used
//  64 u8  reserved
//  65 u8  planes         1, or 3 for 24-bit colour
//  66 u16 bytesPerLine   decoded bytes of one scan line of one plane
//  68 u16 paletteInfo    not used
//  70 u16 hScreenSize    not used
//  72 u16 vScreenSize    not used
//  74 u8[54] filler
constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kPaletteSize = 768;
constexpr std::uint8_t kPaletteMarker = 0x0c;

// Decodes the run-length stream one scan line at a time. A byte with its two
// high bits set repeats the next byte (its low six bits) times; any other byte
// stands for itself.
class RunLengthReader {
public:
    explicit RunLengthReader(Bytes data) : m_reader(data) {}

    // Fills line completely, or returns false when the data ends first.
    bool fill(std::vector<std::uint8_t> &line)
    {
        std::size_t filled = 0;
        const std::size_t size = line.size();
        while (filled < size) {
            if (m_runLength > 0) {
                const std::size_t count = std::min<std::size_t>(m_runLength, size - filled);
                std::fill_n(line.begin() + std::ptrdiff_t(filled), count, m_runValue);
                filled += count;
                m_runLength -= count;
                continue;
            }
            const std::uint8_t byte = m_reader.u8();
            if (!m_reader.ok())
                return false;
            if ((byte & 0xc0) != 0xc0) {
                line[filled++] = byte;
                continue;
            }
            m_runLength = byte & 0x3f;
            m_runValue = m_reader.u8();
            if (!m_reader.ok())
                return false;
        }
        return true;
    }

private:
    ByteReader m_reader;
    std::size_t m_runLength = 0;
    std::uint8_t m_runValue = 0;
};

// The header fields that decide the pixels.
struct Header {
    std::uint8_t bitsPerPixel = 0;
    std::uint8_t planes = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t bytesPerLine = 0;
};

// The header of a picture we decode: run-length encoded, one plane of 1 or 8
// bits or three of 8, a window within the caps and scan lines long enough for
// it.
Result<Header> readHeader(ByteReader &reader)
{
    const std::uint8_t manufacturer = reader.u8();
    reader.skip(1); // version
    const std::uint8_t encoding = reader.u8();
    const std::uint8_t bitsPerPixel = reader.u8();
    const std::uint16_t xMin = reader.u16();
    const std::uint16_t yMin = reader.u16();
    const std::uint16_t xMax = reader.u16();
    const std::uint16_t yMax = reader.u16();
    reader.seek(65);
    const std::uint8_t planes = reader.u8();
    const std::uint16_t bytesPerLine = reader.u16();
    const bool known = (planes == 1 && (bitsPerPixel == 8 || bitsPerPixel == 1)) || (planes == 3 && bitsPerPixel == 8);
    if (!reader.ok() || manufacturer != 0x0a || encoding != 1 || !known)
        return Refusal::NotAPicture;

    Header header;
    header.bitsPerPixel = bitsPerPixel;
    header.planes = planes;
    header.width = std::int64_t(xMax) - xMin + 1;
    header.height = std::int64_t(yMax) - yMin + 1;
    header.bytesPerLine = bytesPerLine;
    if (const auto refusal = sizeRefusal(header.width, header.height))
        return *refusal;
    const std::int64_t lineBytesNeeded = (header.width * header.bitsPerPixel + 7) / 8;
    if (header.bytesPerLine < lineBytesNeeded)
        return Refusal::NotAPicture;
    return header;
}

struct Body {
    std::uint32_t colours[256];
    Bytes data;
};

// For 256 colours, the palette after its marker at the very end and the data
// before the marker; for two colours, black and white and all the data; for
// 24-bit colour all the data.
std::optional<Body> readBody(Bytes bytes, const Header &header)
{
    Body body;
    if (header.planes == 3) {
        body.data = bytes.subspan(kHeaderSize);
        return body;
    }
    if (header.bitsPerPixel == 1) {
        body.colours[0] = 0xff000000u;
        body.colours[1] = 0xffffffffu;
        body.data = bytes.subspan(kHeaderSize);
        return body;
    }
    if (bytes.size() < kHeaderSize + 1 + kPaletteSize)
        return std::nullopt;
    const std::size_t markerAt = bytes.size() - kPaletteSize - 1;
    if (bytes[markerAt] != kPaletteMarker)
        return std::nullopt;
    const Bytes palette = bytes.subspan(markerAt + 1);
    for (std::size_t i = 0; i < 256; ++i)
        body.colours[i] = 0xff000000u | (std::uint32_t(palette[i * 3]) << 16) | (std::uint32_t(palette[i * 3 + 1]) << 8)
            | palette[i * 3 + 2];
    body.data = bytes.subspan(kHeaderSize, markerAt - kHeaderSize);
    return body;
}

} // namespace

Result<Image> decodePcx(Bytes bytes)
{
    if (bytes.size() <= kHeaderSize)
        return Refusal::NotAPicture;
    ByteReader reader(bytes);
    const auto header = readHeader(reader);
    if (!header)
        return header.refusal();
    const auto body = readBody(bytes, *header);
    if (!body)
        return Refusal::NotAPicture;

    // A scan line must be decoded in full before its first pixel can be used,
    // and every one of them must be there: cheap to check before allocating,
    // since each encoded byte yields at most 63 decoded ones.
    const auto decodedBytes = checkedMul(std::int64_t(header->bytesPerLine) * header->planes, header->height);
    const auto mostDecodable = checkedMul(std::int64_t(body->data.size()), 63);
    if (!decodedBytes || !mostDecodable || *decodedBytes > *mostDecodable)
        return Refusal::NotAPicture;

    auto image = allocateImage(header->width, header->height);
    if (!image)
        return image;
    std::vector<std::uint8_t> line(std::size_t(header->bytesPerLine) * header->planes);
    RunLengthReader runs(body->data);
    const int imageWidth = image->width;
    for (int y = 0; y < image->height; ++y) {
        if (!runs.fill(line))
            return Refusal::NotAPicture;
        std::uint32_t *out = image->pixels.data() + std::size_t(y) * std::size_t(imageWidth);
        if (header->planes == 3) {
            const std::uint8_t *red = line.data();
            const std::uint8_t *green = red + header->bytesPerLine;
            const std::uint8_t *blue = green + header->bytesPerLine;
            for (int x = 0; x < imageWidth; ++x)
                out[x] = 0xff000000u | std::uint32_t(red[x]) << 16 | std::uint32_t(green[x]) << 8 | blue[x];
        } else if (header->bitsPerPixel == 8) {
            for (int x = 0; x < imageWidth; ++x)
                out[x] = body->colours[line[std::size_t(x)]];
        } else {
            for (int x = 0; x < imageWidth; ++x)
                out[x] = body->colours[(line[std::size_t(x) >> 3] >> (7 - (x & 7))) & 1];
        }
    }
    return image;
}

namespace {

// Manufacturer 0x0A, version, encoding, bits per pixel.
bool isPcx256(Bytes first)
{
    return first[0] == 0x0a && first[1] <= 5 && first[2] == 1 && first[3] == 8;
}

bool isPcx2(Bytes first)
{
    return first[0] == 0x0a && first[1] == 3 && first[2] == 1 && first[3] == 1;
}

Result<DecodedPicture> decode(Bytes bytes, const DrawingTarget &)
{
    return stillPicture(decodePcx(bytes));
}

} // namespace

// The palette of 256 colours lies at the very end: the file ends with the file.
// The 256-colour rule admits 8 bits in three planes as well: this row decodes
// 24-bit pictures too.
const Codec kPcx256Codec{PictureFormat::Pcx256, isPcx256, [](Bytes) { return wholeFile(); }, Compositing::Opaque, decode};
const Codec kPcx2Codec{PictureFormat::Pcx2, isPcx2, [](Bytes) { return wholeFile(); }, Compositing::Opaque, decode};

} // namespace pictures
