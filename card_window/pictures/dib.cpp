// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/dib.h"

#include "card_window/pictures/checked_math.h"
#include "card_window/pictures/size_caps.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace pictures::dib {

namespace {

// BITMAPFILEHEADER, little-endian, 14 bytes:
//   0 u8[2] "BM"
//   2 u32   file size      not used
//   6 u16   reserved       not used
//   8 u16   reserved       not used
//  10 u32   data offset    where the first stored row begins
constexpr std::uint16_t kBitmapMagic = 0x4d42;
constexpr std::int64_t kFileHeaderSize = 14;

// The shortest headers that hold the colour masks, and the alpha mask too.
constexpr std::uint32_t kV2HeaderSize = 52;
constexpr std::uint32_t kV3HeaderSize = 56;

bool hasBitFields(std::uint32_t compression)
{
    return compression == std::uint32_t(Compression::BitFields) || compression == std::uint32_t(Compression::AlphaBitFields);
}

// The masks of bit fields: inside a header long enough to hold them, or right
// after a 40-byte one; either way they start where the reader stands, right
// after the first 40 bytes. extent grows by the masks after a 40-byte header.
std::optional<ChannelMasks> readMasks(ByteReader &reader, std::uint32_t headerSize, std::uint32_t compression,
                                      std::int64_t &extent)
{
    const bool withAlpha = compression == std::uint32_t(Compression::AlphaBitFields);
    const std::uint32_t fieldsInHeader = withAlpha ? kV3HeaderSize : kV2HeaderSize;
    if (headerSize != kInfoHeaderSize && headerSize < fieldsInHeader)
        return std::nullopt;
    ChannelMasks masks;
    masks.red = reader.u32();
    masks.green = reader.u32();
    masks.blue = reader.u32();
    // A V3 or longer header holds an alpha mask even for plain bit fields.
    if (withAlpha || headerSize >= kV3HeaderSize)
        masks.alpha = reader.u32();
    if (!reader.ok())
        return std::nullopt;
    if (headerSize == kInfoHeaderSize)
        extent += withAlpha ? 16 : 12;
    return masks;
}

bool isContiguous(std::uint32_t mask)
{
    if (mask == 0)
        return true;
    const std::uint32_t shifted = mask >> std::countr_zero(mask);
    return (shifted & (shifted + 1)) == 0;
}

// Masks must each be one run of bits inside the pixel, no bit may belong to
// two channels, and each colour must have bits (only alpha may be absent):
// anything else is no colour layout a writer means.
bool areValid(const ChannelMasks &masks, int bitsPerPixel)
{
    const std::uint32_t all[] = {masks.red, masks.green, masks.blue, masks.alpha};
    const std::uint32_t inside = bitsPerPixel == 32 ? 0xffffffffu : (1u << bitsPerPixel) - 1;
    if (masks.red == 0 || masks.green == 0 || masks.blue == 0)
        return false;
    std::uint32_t seen = 0;
    for (std::uint32_t mask : all) {
        if (!isContiguous(mask) || (mask & ~inside) || (mask & seen))
            return false;
        seen |= mask;
    }
    return true;
}

bool isDecodable(const InfoHeader &header, Container container)
{
    if (header.planes != 1)
        return false;
    if (header.compression == std::uint32_t(Compression::Uncompressed)) {
        switch (header.bitCount) {
        case 1:
        case 4:
        case 8:
        case 24:
        case 32:
            return true;
        default:
            return false;
        }
    }
    return container == Container::BitmapFile && header.masks && (header.bitCount == 16 || header.bitCount == 32)
        && areValid(*header.masks, header.bitCount);
}

// How many 4-byte entries the colour table holds: for 1, 4 and 8 bits the used
// colours or, when that is 0, 2 to the power of the bit count; for more bits
// the used colours (a table that some writers store and nobody reads).
std::int64_t colorTableEntries(const InfoHeader &header)
{
    if (header.bitCount <= 8 && header.colorsUsed == 0)
        return std::int64_t(1) << header.bitCount;
    return header.colorsUsed;
}

// A colour table as 0xAARRGGBB words. Entries past the stored table stay 0,
// alpha 0, which no real entry has: that is how decodeRows sees an index that
// points past the table.
struct Palette {
    std::array<std::uint32_t, 256> colours{};
};

// The colour table of 1, 4 and 8-bit pixels, colorTableEntries() entries of
// blue, green, red and a reserved byte stored from start on, of which the first
// 2^bits are kept; an empty palette for more bits; nothing when the table
// does not fit in the data.
std::optional<Palette> readColorTable(ByteReader &reader, std::int64_t start, const InfoHeader &header)
{
    Palette palette;
    if (header.bitCount > 8)
        return palette;
    const std::int64_t entries = colorTableEntries(header);
    const Bytes table = reader.at(std::uint64_t(start), std::uint64_t(entries) * 4);
    if (!reader.ok())
        return std::nullopt;
    const std::int64_t count = std::min<std::int64_t>(entries, std::int64_t(1) << header.bitCount);
    for (std::int64_t i = 0; i < count; ++i) {
        const std::uint8_t *entry = table.data() + i * 4;
        palette.colours[std::size_t(i)] =
            0xff000000u | (std::uint32_t(entry[2]) << 16) | (std::uint32_t(entry[1]) << 8) | entry[0];
    }
    return palette;
}

// Each returns the AND of every colour it wrote, so that one look at the
// alpha byte afterwards tells whether an entry past the table was used. With
// a full table no index can point past it, and the Checked = false copies
// skip that work.

template <bool Checked>
std::uint32_t row1(const std::uint8_t *in, std::uint32_t *out, int width, const std::uint32_t *colours)
{
    std::uint32_t all = 0xffffffffu;
    const int whole = width / 8;
    for (int i = 0; i < whole; ++i) {
        const unsigned byte = in[i];
        for (int bit = 0; bit < 8; ++bit) {
            const std::uint32_t colour = colours[(byte >> (7 - bit)) & 1];
            out[bit] = colour;
            if constexpr (Checked)
                all &= colour;
        }
        out += 8;
    }
    const int rest = width % 8;
    for (int bit = 0; bit < rest; ++bit) {
        const std::uint32_t colour = colours[(in[whole] >> (7 - bit)) & 1];
        out[bit] = colour;
        all &= colour;
    }
    return all;
}

template <bool Checked>
std::uint32_t row4(const std::uint8_t *in, std::uint32_t *out, int width, const std::uint32_t *colours)
{
    std::uint32_t all = 0xffffffffu;
    const int whole = width / 2;
    for (int i = 0; i < whole; ++i) {
        const std::uint32_t high = colours[in[i] >> 4];
        const std::uint32_t low = colours[in[i] & 15];
        out[0] = high;
        out[1] = low;
        if constexpr (Checked)
            all &= high & low;
        out += 2;
    }
    if (width % 2) {
        const std::uint32_t high = colours[in[whole] >> 4];
        out[0] = high;
        all &= high;
    }
    return all;
}

template <bool Checked>
std::uint32_t row8(const std::uint8_t *in, std::uint32_t *out, int width, const std::uint32_t *colours)
{
    std::uint32_t all = 0xffffffffu;
    for (int x = 0; x < width; ++x) {
        const std::uint32_t colour = colours[in[x]];
        out[x] = colour;
        if constexpr (Checked)
            all &= colour;
    }
    return all;
}

void row24(const std::uint8_t *in, std::uint32_t *out, int width)
{
    for (int x = 0; x < width; ++x, in += 3)
        out[x] = 0xff000000u | (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[1]) << 8) | in[0];
}

void row32(const std::uint8_t *in, std::uint32_t *out, int width, std::uint32_t alphaOr)
{
    // Blue, green, red, fourth byte: on a little-endian machine this is the
    // 0xAARRGGBB word already, but reading bytes keeps it endian-free.
    for (int x = 0; x < width; ++x, in += 4)
        out[x] = alphaOr | (std::uint32_t(in[3]) << 24) | (std::uint32_t(in[2]) << 16)
            | (std::uint32_t(in[1]) << 8) | in[0];
}

// One channel of bit fields: where it lies and how its values widen to 8
// bits, value × 255 / the largest value, rounded, as PNG widens its depths.
class Channel {
public:
    explicit Channel(std::uint32_t mask) : m_mask(mask)
    {
        if (mask == 0) {
            m_table.assign(1, 0);
            return;
        }
        m_shift = std::countr_zero(mask);
        m_largest = mask >> m_shift;
        // Fields of up to 16 bits (all of 16-bit pixels) widen through a
        // table; wider ones are rare enough to divide.
        if (m_largest <= 0xffff) {
            m_table.resize(m_largest + 1);
            for (std::uint32_t value = 0; value <= m_largest; ++value)
                m_table[value] = widen(value);
        }
    }

    // The alpha channel's mask may be 0; callers then take pixels as opaque.
    std::uint32_t operator()(std::uint32_t pixel) const
    {
        const std::uint32_t value = (pixel & m_mask) >> m_shift;
        return m_table.empty() ? widen(value) : m_table[value];
    }

private:
    std::uint8_t widen(std::uint32_t value) const
    {
        return std::uint8_t((std::uint64_t(value) * 255 + m_largest / 2) / m_largest);
    }

    std::uint32_t m_mask;
    int m_shift = 0;
    std::uint32_t m_largest = 0;
    std::vector<std::uint8_t> m_table;
};

struct BitFields {
    explicit BitFields(const ChannelMasks &masks)
        : red(masks.red), green(masks.green), blue(masks.blue), alpha(masks.alpha), opaque(masks.alpha == 0)
    {
    }
    Channel red, green, blue, alpha;
    bool opaque;
};

void rowBitFields(const std::uint8_t *in, std::uint32_t *out, int width, int bytesPerPixel, const BitFields &fields)
{
    for (int x = 0; x < width; ++x, in += bytesPerPixel) {
        std::uint32_t pixel = std::uint32_t(in[0]) | (std::uint32_t(in[1]) << 8);
        if (bytesPerPixel == 4)
            pixel |= (std::uint32_t(in[2]) << 16) | (std::uint32_t(in[3]) << 24);
        const std::uint32_t alpha = fields.opaque ? 0xffu : fields.alpha(pixel);
        out[x] = alpha << 24 | fields.red(pixel) << 16 | fields.green(pixel) << 8 | fields.blue(pixel);
    }
}

enum class Alpha {
    Opaque,    // 32-bit pixels: the fourth byte is ignored (bitmap files)
    FourthByte // 32-bit pixels: the fourth byte is the alpha (icon entries)
};

// Decodes image.height rows of image.width pixels from pixels, which holds
// rowStride(width, bits) * height bytes; the first stored row is the bottom
// row when bottomUp is set, else the top row. Returns false when a pixel names
// a colour-table entry past the stored table.
bool decodeRows(Bytes pixels, const InfoHeader &header, const Palette &palette, bool bottomUp, Alpha alpha, Image &image)
{
    const int width = image.width;
    const int height = image.height;
    const int bitsPerPixel = header.bitCount;
    const std::int64_t stride = rowStride(width, bitsPerPixel);

    const std::uint32_t *colours = palette.colours.data();
    bool tableFull = true;
    if (bitsPerPixel <= 8)
        for (std::size_t i = 0; i < (std::size_t(1) << bitsPerPixel); ++i)
            tableFull &= (colours[i] >> 24) == 0xff;
    const std::optional<BitFields> fields =
        header.masks ? std::optional<BitFields>(std::in_place, *header.masks) : std::nullopt;
    std::uint32_t all = 0xffffffffu;
    for (int stored = 0; stored < height; ++stored) {
        const std::uint8_t *in = pixels.data() + std::size_t(stored) * std::size_t(stride);
        const int y = bottomUp ? height - 1 - stored : stored;
        std::uint32_t *out = image.pixels.data() + std::size_t(y) * std::size_t(width);
        if (fields) {
            rowBitFields(in, out, width, bitsPerPixel / 8, *fields);
            continue;
        }
        switch (bitsPerPixel) {
        case 1:
            all &= tableFull ? row1<false>(in, out, width, colours) : row1<true>(in, out, width, colours);
            break;
        case 4:
            all &= tableFull ? row4<false>(in, out, width, colours) : row4<true>(in, out, width, colours);
            break;
        case 8:
            all &= tableFull ? row8<false>(in, out, width, colours) : row8<true>(in, out, width, colours);
            break;
        case 24:
            row24(in, out, width);
            break;
        case 32:
            row32(in, out, width, alpha == Alpha::Opaque ? 0xff000000u : 0);
            break;
        default:
            return false;
        }
    }
    return (all >> 24) == 0xff;
}

// Where a bitmap's parts lie in its bytes, and its size.
struct Layout {
    std::int64_t width = 0;
    std::int64_t height = 0;
    bool bottomUp = true;
    std::int64_t tableStart = 0;
    std::int64_t rowsStart = 0;
};

// A bitmap file: the rows lie at the data offset, after the colour table of
// 1, 4 and 8 bits. A table stored with more bits is never read: the data
// offset skips it, whatever its stated length.
std::optional<Layout> fileLayout(const InfoHeader &header, std::uint32_t dataOffset)
{
    Layout layout;
    // Absolute values, in 64 bits: the negation of INT32_MIN does not fit in 32.
    layout.width = header.width < 0 ? -std::int64_t(header.width) : header.width;
    layout.height = header.height < 0 ? -std::int64_t(header.height) : header.height;
    layout.bottomUp = header.height > 0;
    layout.tableStart = kFileHeaderSize + header.extent;
    const std::int64_t tableEntries = header.bitCount <= 8 ? colorTableEntries(header) : 0;
    const auto tableBytes = checkedMul(tableEntries, 4);
    const auto tableEnd = tableBytes ? checkedAdd(layout.tableStart, *tableBytes) : std::nullopt;
    if (!tableEnd || std::int64_t(dataOffset) < *tableEnd)
        return std::nullopt;
    layout.rowsStart = dataOffset;
    return layout;
}

// An icon entry: the rows follow the colour table, whatever the depth.
std::optional<Layout> entryLayout(const InfoHeader &header)
{
    if (header.width <= 0 || header.height <= 0)
        return std::nullopt;
    Layout layout;
    layout.width = header.width;
    layout.height = header.height / 2;
    layout.tableStart = header.extent;
    const auto tableBytes = checkedMul(colorTableEntries(header), 4);
    const auto rowsStart = tableBytes ? checkedAdd(layout.tableStart, *tableBytes) : std::nullopt;
    if (!rowsStart)
        return std::nullopt;
    layout.rowsStart = *rowsStart;
    return layout;
}

// The information header of a bitmap file and its data offset.
struct FileHeaders {
    InfoHeader header;
    std::uint32_t dataOffset = 0;
};

std::optional<FileHeaders> readFileHeaders(ByteReader &reader)
{
    const std::uint16_t magic = reader.u16();
    reader.skip(8);
    const std::uint32_t dataOffset = reader.u32();
    if (!reader.ok() || magic != kBitmapMagic)
        return std::nullopt;
    const auto header = readInfoHeader(reader);
    if (!header)
        return std::nullopt;
    return FileHeaders{*header, dataOffset};
}

} // namespace

std::optional<InfoHeader> readInfoHeader(ByteReader &reader)
{
    InfoHeader header;
    header.headerSize = reader.u32();
    header.width = reader.i32();
    header.height = reader.i32();
    header.planes = reader.u16();
    header.bitCount = reader.u16();
    header.compression = reader.u32();
    // imageSize and the two densities: never read, see the header layout.
    reader.skip(12);
    header.colorsUsed = reader.u32();
    reader.skip(4);
    if (!reader.ok() || header.headerSize < kInfoHeaderSize)
        return std::nullopt;
    header.extent = header.headerSize;
    if (hasBitFields(header.compression)) {
        header.masks = readMasks(reader, header.headerSize, header.compression, header.extent);
        if (!header.masks)
            return std::nullopt;
    }
    return header;
}

std::int64_t rowStride(std::int64_t width, int bitsPerPixel)
{
    // width is capped at kMaxSide before this is called, so the product is small.
    return (width * bitsPerPixel + 31) / 32 * 4;
}

Result<Decoded> decode(Bytes bytes, Container container)
{
    ByteReader reader(bytes);
    std::optional<InfoHeader> header;
    std::optional<Layout> layout;
    if (container == Container::BitmapFile) {
        const auto headers = readFileHeaders(reader);
        if (headers) {
            header = headers->header;
            layout = fileLayout(*header, headers->dataOffset);
        }
    } else {
        header = readInfoHeader(reader);
        if (header)
            layout = entryLayout(*header);
    }
    if (!header || !layout || !isDecodable(*header, container))
        return Refusal::NotAPicture;
    if (const auto refusal = sizeRefusal(layout->width, layout->height))
        return *refusal;

    const auto rowBytes = checkedMul(rowStride(layout->width, header->bitCount), layout->height);
    if (!rowBytes)
        return Refusal::NotAPicture;
    const Bytes rows = reader.at(std::uint64_t(layout->rowsStart), std::uint64_t(*rowBytes));
    if (!reader.ok())
        return Refusal::NotAPicture;
    Decoded decoded;
    decoded.bitsPerPixel = header->bitCount;
    if (container == Container::IconEntry) {
        // A reader of its own: a mask that is not there fails nothing else.
        ByteReader maskReader(bytes);
        const Bytes mask = maskReader.at(std::uint64_t(layout->rowsStart + *rowBytes),
                                         std::uint64_t(rowStride(layout->width, 1) * layout->height));
        if (maskReader.ok())
            decoded.mask = mask;
        else if (header->bitCount != 32)
            return Refusal::NotAPicture;
    }

    const auto palette = readColorTable(reader, layout->tableStart, *header);
    if (!palette)
        return Refusal::NotAPicture;
    auto image = allocateImage(layout->width, layout->height);
    if (!image)
        return image.refusal();
    const Alpha alpha = container == Container::IconEntry ? Alpha::FourthByte : Alpha::Opaque;
    if (!decodeRows(rows, *header, *palette, layout->bottomUp, alpha, *image))
        return Refusal::NotAPicture;
    decoded.image = std::move(*image);
    return decoded;
}

// The headers tell the extent of the rows. Headers that describe no picture
// give none whatever follows them: the file ends where they do.
FileEnd bitmapFileEnd(Bytes prefix)
{
    // The file header, the information header's first 40 bytes and at most
    // four masks after them.
    constexpr std::int64_t kHeadersAndMasks = kFileHeaderSize + kInfoHeaderSize + 16;
    ByteReader reader(prefix);
    const auto headers = readFileHeaders(reader);
    if (!reader.ok())
        return fileEndNeeds(kHeadersAndMasks);
    if (!headers)
        return fileEndsAt(std::int64_t(prefix.size()));
    const InfoHeader &header = headers->header;
    const std::int64_t width = header.width < 0 ? -std::int64_t(header.width) : header.width;
    const std::int64_t height = header.height < 0 ? -std::int64_t(header.height) : header.height;
    if (!fitsSizeCaps(width, height) || header.bitCount > 32)
        return fileEndsAt(std::int64_t(prefix.size()));
    const auto rowBytes = checkedMul(rowStride(width, header.bitCount), height);
    const auto end = rowBytes ? checkedAdd(headers->dataOffset, *rowBytes) : std::nullopt;
    return end ? fileEndsAt(*end) : wholeFile();
}

} // namespace pictures::dib
