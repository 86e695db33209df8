// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/gif.h"

#include "card_window/pictures/decoders.h"
#include "card_window/pictures/gif_player.h"
#include "card_window/pictures/size_caps.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <new>

// Quirks, where this reader parts from the common reading of the format on purpose:
// - Inherited control block: a frame without a graphic control extension of its
//   own takes the delay and transparency of the latest one read, and disposal 0.
// - The loop count of an application extension is ignored (playing loops for ever).
// - A zero byte or an unknown byte where a block should begin ends the GIF like
//   the trailer does; so does data that ends early. The frames read so far stay.
// - A GIF whose data ends right after its first image (only the trailer may
//   follow) is a still picture drawn opaque at the screen's top-left corner,
//   whatever its offset: its transparent index shows the colour stored for it.
//   The screen area it leaves uncovered shows the global table's background
//   colour (black without one). Anything else after the first image, even a
//   lone comment, makes the GIF an animation, if of a single frame.
// - LZW code sizes outside 1..11, a code past the next free table slot and a
//   literal past 255 are corrupt: the frame keeps the pixels decoded before.
// - An index past the colour table is opaque black.
// - A frame of zero width or height, or one wholly off the screen, draws
//   nothing but keeps its place and its delay.
// - A GIF without any image is no picture.

namespace pictures {

namespace {

constexpr int kMaxLzwCodes = 4096;
constexpr int kMaxLzwCodeBits = 12;

constexpr std::uint8_t kExtensionIntroducer = 0x21;
constexpr std::uint8_t kImageSeparator = 0x2c;
constexpr std::uint8_t kGraphicControlLabel = 0xf9;
constexpr std::uint8_t kTrailer = 0x3b;
constexpr std::int64_t kScreenDescriptorEnd = 13;

struct ControlBlock {
    int disposal = 0;
    bool transparent = false;
    std::uint8_t transparentIndex = 0;
    int delay = 0;
};

// The number of entries of a colour table whose flag is set in packed.
int tableEntries(std::uint8_t packed)
{
    return packed & 0x80 ? 2 << (packed & 0x07) : 0;
}

GifPalette readPalette(ByteReader &reader, int count)
{
    const Bytes bytes = reader.take(std::size_t(count) * 3);
    GifPalette palette;
    palette.colors.fill(0xff000000u);
    if (!reader.ok())
        return palette;
    palette.count = count;
    for (int i = 0; i < count; ++i) {
        const auto *rgb = bytes.data() + i * 3;
        palette.colors[std::size_t(i)] = 0xff000000u | (std::uint32_t(rgb[0]) << 16) | (std::uint32_t(rgb[1]) << 8) | rgb[2];
    }
    return palette;
}

class SubBlockReader {
public:
    explicit SubBlockReader(ByteReader &reader) : m_reader(reader) {}

    // The next sub-block, never empty; none at the terminator or where the
    // data ends. A block cut short by the end of the data gives what is there.
    Bytes next()
    {
        if (m_finished)
            return {};
        const std::uint8_t size = m_reader.u8();
        if (!m_reader.ok() || size == 0) {
            m_finished = true;
            m_truncated = !m_reader.ok();
            return {};
        }
        if (size > m_reader.remaining())
            m_finished = m_truncated = true;
        return m_reader.take(std::min<std::size_t>(size, m_reader.remaining()));
    }

    // Skips what is left of the run; false when the data ends before its terminator.
    bool finish()
    {
        while (!next().empty()) {
        }
        return !m_truncated;
    }

private:
    ByteReader &m_reader;
    bool m_finished = false;
    bool m_truncated = false;
};

class CodeReader {
public:
    explicit CodeReader(SubBlockReader &data) : m_data(data) {}

    // The next code of bits bits, or -1 where the data ends.
    int next(int bits)
    {
        while (m_bitCount < bits) {
            if (m_blockPosition == m_block.size()) {
                m_block = m_data.next();
                m_blockPosition = 0;
                if (m_block.empty())
                    return -1;
            }
            m_bitBuffer |= std::uint32_t(m_block[m_blockPosition++]) << m_bitCount;
            m_bitCount += 8;
        }
        const int code = int(m_bitBuffer & ((1u << bits) - 1));
        m_bitBuffer >>= bits;
        m_bitCount -= bits;
        return code;
    }

private:
    SubBlockReader &m_data;
    Bytes m_block;
    std::size_t m_blockPosition = 0;
    std::uint32_t m_bitBuffer = 0;
    int m_bitCount = 0;
};

class LzwTable {
public:
    explicit LzwTable(int minimumCodeSize)
        : m_minimumCodeSize(minimumCodeSize), m_clearCode(1 << minimumCodeSize)
    {
        for (int code = 0; code < m_clearCode && code < 256; ++code) {
            m_suffix[code] = m_first[code] = std::uint8_t(code);
            m_length[code] = 1;
        }
        clear();
    }

    int clearCode() const { return m_clearCode; }
    int endCode() const { return m_clearCode + 1; }
    int codeBits() const { return m_codeBits; }
    std::size_t length(int code) const { return m_length[code]; }

    void clear()
    {
        m_codeBits = m_minimumCodeSize + 1;
        m_nextFree = m_clearCode + 2;
        m_previous = -1;
    }

    // Takes code as the next one of the stream, defining the string it
    // completes; false when the code is corrupt.
    bool accept(int code)
    {
        if (m_previous < 0) {
            // Only a literal can follow a clear code (or start the data).
            if (code > m_clearCode || code >= 256)
                return false;
        } else if (code > m_nextFree || (code < m_clearCode && code >= 256)) {
            return false;
        } else if (m_nextFree < kMaxLzwCodes) {
            // code == m_nextFree is the string being defined right now: the
            // previous string plus its own first character.
            const int firstOfNew = code == m_nextFree ? m_first[m_previous] : m_first[code];
            m_prefix[m_nextFree] = std::uint16_t(m_previous);
            m_suffix[m_nextFree] = std::uint8_t(firstOfNew);
            m_first[m_nextFree] = m_first[m_previous];
            m_length[m_nextFree] = std::uint16_t(m_length[m_previous] + 1);
            ++m_nextFree;
            if (m_nextFree == (1 << m_codeBits) && m_codeBits < kMaxLzwCodeBits)
                ++m_codeBits;
        } else if (code == m_nextFree) {
            // The table is full, so no code can be defined by its own use.
            return false;
        }
        m_previous = code;
        return true;
    }

    // Writes the string of code, length(code) bytes, into out.
    void write(int code, std::uint8_t *out) const
    {
        int walk = code;
        for (std::size_t position = m_length[code]; position > 0; --position) {
            out[position - 1] = m_suffix[walk];
            walk = m_prefix[walk];
        }
    }

private:
    int m_minimumCodeSize;
    int m_clearCode;
    int m_codeBits = 0;
    int m_nextFree = 0;
    int m_previous = -1;
    std::uint16_t m_prefix[kMaxLzwCodes];
    std::uint8_t m_suffix[kMaxLzwCodes];
    std::uint8_t m_first[kMaxLzwCodes];
    std::uint16_t m_length[kMaxLzwCodes];
};

// Interlaced rows are stored in four passes: every 8th row from 0, every 8th
// from 4, every 4th from 2, every 2nd from 1. The row of the frame that
// stored row number stored is.
int interlacedRow(int stored, int height)
{
    const int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    for (const auto &[first, step] : passes) {
        const int rows = (height - first + step - 1) / step;
        if (stored < rows)
            return first + stored * step;
        stored -= rows;
    }
    return height;
}

// Draws decoded indices onto the canvas as they come, clipped to it.
class FrameDrawer {
public:
    FrameDrawer(Image &canvas, const GifFrame &frame, const std::array<std::uint32_t, 256> &drawn)
        : m_canvas(canvas), m_frame(frame), m_drawn(drawn),
          m_columns(frame.area.left < canvas.width ? std::min(frame.area.width, canvas.width - frame.area.left) : 0)
    {
    }

    std::size_t pixelCount() const { return std::size_t(m_frame.area.width) * std::size_t(m_frame.area.height); }

    // Draws the indices at position, counted in stored order.
    void draw(std::size_t position, const std::uint8_t *indices, std::size_t count)
    {
        const std::size_t width = std::size_t(m_frame.area.width);
        while (count > 0) {
            const int stored = int(position / width);
            const std::size_t column = position % width;
            const std::size_t run = std::min(count, width - column);
            const int y = m_frame.interlaced ? interlacedRow(stored, m_frame.area.height) : stored;
            const int canvasY = m_frame.area.top + y;
            if (canvasY < m_canvas.height && column < std::size_t(m_columns)) {
                std::uint32_t *target = m_canvas.pixels.data() + std::size_t(canvasY) * std::size_t(m_canvas.width)
                    + std::size_t(m_frame.area.left) + column;
                const std::size_t visible = std::min(run, std::size_t(m_columns) - column);
                for (std::size_t x = 0; x < visible; ++x) {
                    const std::uint32_t colour = m_drawn[indices[x]];
                    if (colour != 0)
                        target[x] = colour;
                }
            }
            position += run;
            indices += run;
            count -= run;
        }
    }

private:
    Image &m_canvas;
    const GifFrame &m_frame;
    const std::array<std::uint32_t, 256> &m_drawn;
    int m_columns;
};

void decodeLzw(SubBlockReader &data, int minimumCodeSize, FrameDrawer &drawer)
{
    if (minimumCodeSize < 1 || minimumCodeSize >= kMaxLzwCodeBits)
        return;
    LzwTable table(minimumCodeSize);
    CodeReader codes(data);
    std::uint8_t string[kMaxLzwCodes];
    const std::size_t pixelCount = drawer.pixelCount();
    std::size_t written = 0;
    while (written < pixelCount) {
        const int code = codes.next(table.codeBits());
        if (code < 0 || code == table.endCode())
            break;
        if (code == table.clearCode()) {
            table.clear();
            continue;
        }
        if (!table.accept(code))
            break;
        table.write(code, string);
        const std::size_t kept = std::min(table.length(code), pixelCount - written);
        drawer.draw(written, string, kept);
        written += kept;
    }
}

enum class ImageRead {
    Complete,
    Truncated,         // the data ended inside the image data; the frame is kept
    DescriptorMissing, // the data ended inside the descriptor or the local table
};

// Reads the descriptor and the local table, and walks over the image data.
Result<ImageRead> readImage(ByteReader &reader, GifAnimation &gif, GifFrame &frame, std::int64_t &budget)
{
    frame.area.left = reader.u16();
    frame.area.top = reader.u16();
    frame.area.width = reader.u16();
    frame.area.height = reader.u16();
    const std::uint8_t packed = reader.u8();
    if (!reader.ok())
        return ImageRead::DescriptorMissing;
    frame.interlaced = (packed & 0x40) != 0;
    frame.palette = 0;

    const std::int64_t pixelCount = std::int64_t(frame.area.width) * frame.area.height;
    if (frame.area.width > kMaxSide || frame.area.height > kMaxSide || pixelCount > kMaxPixels)
        return Refusal::TooLarge;
    std::int64_t cost = std::int64_t(sizeof(GifFrame));
    if (packed & 0x80)
        cost += std::int64_t(sizeof(GifPalette));
    if (cost > budget)
        return Refusal::TooLarge;
    budget -= cost;

    if (packed & 0x80) {
        const GifPalette palette = readPalette(reader, tableEntries(packed));
        if (!reader.ok())
            return ImageRead::DescriptorMissing;
        frame.palette = int(gif.palettes.size());
        gif.palettes.push_back(palette);
    }

    frame.dataOffset = reader.position();
    reader.skip(1); // the minimum code size
    if (!reader.ok())
        return ImageRead::Truncated;
    SubBlockReader data(reader);
    return data.finish() ? ImageRead::Complete : ImageRead::Truncated;
}

Result<bool> readScreen(ByteReader &reader, GifAnimation &gif)
{
    const Bytes signature = reader.take(6);
    const std::uint16_t width = reader.u16();
    const std::uint16_t height = reader.u16();
    const std::uint8_t packed = reader.u8();
    const std::uint8_t backgroundIndex = reader.u8();
    reader.skip(1);
    const GifPalette global = readPalette(reader, tableEntries(packed));
    if (!reader.ok()
        || (std::memcmp(signature.data(), "GIF87a", 6) != 0 && std::memcmp(signature.data(), "GIF89a", 6) != 0))
        return Refusal::NotAPicture;
    if (const auto refusal = sizeRefusal(width, height))
        return *refusal;
    gif.screenWidth = width;
    gif.screenHeight = height;
    gif.screenBackground = global.colors[backgroundIndex];
    gif.palettes.push_back(global);
    return true;
}

struct Controls {
    std::optional<ControlBlock> latest;
    bool forNextImage = false; // the latest one came after the previous image
};

bool readExtension(ByteReader &reader, Controls &controls)
{
    const std::uint8_t label = reader.u8();
    if (!reader.ok())
        return false;
    SubBlockReader blocks(reader);
    if (label == kGraphicControlLabel) {
        const Bytes block = blocks.next();
        if (block.size() >= 4) {
            const auto *fields = block.data();
            controls.latest = ControlBlock{(fields[0] >> 2) & 0x07, (fields[0] & 0x01) != 0, fields[3],
                                           fields[1] | (fields[2] << 8)};
            controls.forNextImage = true;
        }
    }
    return blocks.finish();
}

Result<bool> readFrame(ByteReader &reader, GifAnimation &gif, Controls &controls, std::int64_t &budget)
{
    GifFrame frame;
    const auto result = readImage(reader, gif, frame, budget);
    if (!result)
        return result.refusal();
    if (*result == ImageRead::DescriptorMissing)
        return false;
    if (controls.latest) {
        frame.disposal = controls.forNextImage ? controls.latest->disposal : 0;
        frame.transparent = controls.latest->transparent;
        frame.transparentIndex = controls.latest->transparentIndex;
        frame.delay = controls.latest->delay;
    }
    controls.forNextImage = false;
    gif.frames.push_back(frame);
    const bool more = *result == ImageRead::Complete;
    if (gif.frames.size() == 1)
        gif.endsAfterFirstImage = !more || reader.atEnd() || reader.at(reader.position(), 1)[0] == kTrailer;
    return more;
}

} // namespace

void drawGifFrame(Image &canvas, const GifAnimation &gif, Bytes bytes, const GifFrame &frame,
                  GifTransparency transparency)
{
    const GifPalette &palette = gif.palettes[std::size_t(frame.palette)];
    // The colour each index draws; 0 (alpha 0, never a table colour) marks
    // an index that is not drawn.
    std::array<std::uint32_t, 256> drawn = palette.colors;
    if (transparency == GifTransparency::ByColour && frame.transparent) {
        const int key = frame.transparentIndex;
        drawn[std::size_t(key)] = 0;
        if (key < palette.count) {
            for (std::size_t i = 0; i < drawn.size(); ++i) {
                if (palette.colors[i] == palette.colors[std::size_t(key)])
                    drawn[i] = 0;
            }
        }
    }
    ByteReader reader(bytes);
    reader.seek(frame.dataOffset);
    const std::uint8_t minimumCodeSize = reader.u8();
    if (!reader.ok())
        return;
    SubBlockReader data(reader);
    FrameDrawer drawer(canvas, frame, drawn);
    decodeLzw(data, minimumCodeSize, drawer);
}

Result<GifAnimation> readGif(Bytes bytes)
{
    if (std::int64_t(bytes.size()) <= kScreenDescriptorEnd)
        return Refusal::NotAPicture;
    ByteReader reader(bytes);
    GifAnimation gif;
    try {
        const auto screen = readScreen(reader, gif);
        if (!screen)
            return screen.refusal();
        std::int64_t budget = kMaxGifFrameBytes;
        Controls controls;
        bool more = true;
        while (more) {
            const std::uint8_t introducer = reader.u8();
            if (!reader.ok())
                break;
            if (introducer == kExtensionIntroducer) {
                more = readExtension(reader, controls);
            } else if (introducer == kImageSeparator) {
                const auto frameRead = readFrame(reader, gif, controls, budget);
                if (!frameRead)
                    return frameRead.refusal();
                more = *frameRead;
            } else {
                // The trailer, a zero byte or anything unknown ends the GIF.
                more = false;
            }
        }
    } catch (const std::bad_alloc &) {
        return Refusal::TooLarge;
    }
    if (gif.frames.empty())
        return Refusal::NotAPicture;
    return gif;
}

namespace {

bool isGif(Bytes first)
{
    return std::memcmp(first.data(), "GIF87a", 6) == 0 || std::memcmp(first.data(), "GIF89a", 6) == 0;
}

// Runs of data sub-blocks: a size byte, that many bytes, until a size of 0.
// Moves the reader past the run; false where the prefix ends first.
bool skipSubBlocks(ByteReader &reader)
{
    for (;;) {
        const std::uint8_t size = reader.u8();
        reader.skip(size);
        if (!reader.ok())
            return false;
        if (size == 0)
            return true;
    }
}

// The header and tables, then blocks until the trailer; a byte that begins
// no block ends the GIF for the decoder as the trailer does, so the end lies
// just past it.
FileEnd gifEnd(Bytes prefix)
{
    constexpr std::int64_t kDescriptorSize = 9;
    if (std::int64_t(prefix.size()) < kScreenDescriptorEnd)
        return fileEndNeeds(kScreenDescriptorEnd);
    ByteReader reader(prefix);
    reader.skip(10);
    const std::uint8_t packed = reader.u8();
    reader.seek(std::uint64_t(kScreenDescriptorEnd) + 3 * std::uint64_t(tableEntries(packed)));
    for (;;) {
        const std::int64_t position = std::int64_t(reader.position());
        const std::uint8_t introducer = reader.u8();
        if (introducer == kExtensionIntroducer) {
            reader.skip(1);
        } else if (introducer == kImageSeparator) {
            reader.skip(kDescriptorSize - 1);
            const std::uint8_t local = reader.u8();
            // The table and the minimum code size byte.
            reader.skip(3 * std::uint64_t(tableEntries(local)) + 1);
        } else if (reader.ok()) {
            return fileEndsAt(position + 1);
        }
        if (!reader.ok() || !skipSubBlocks(reader))
            return fileEndNeeds(std::int64_t(reader.needed()));
        if (std::int64_t(reader.position()) >= kMaxPictureFileBytes)
            return wholeFile();
    }
}

Result<DecodedPicture> decode(Bytes bytes, const DrawingTarget &target)
{
    auto gif = readGif(bytes);
    if (!gif)
        return gif.refusal();
    if (!gif->endsAfterFirstImage) {
        std::unique_ptr<GifPlayer> player;
        try {
            gif->bytes.assign(bytes.begin(), bytes.end());
            player = GifPlayer::create(std::make_shared<const GifAnimation>(std::move(*gif)), target.background);
        } catch (const std::bad_alloc &) {
        }
        if (!player)
            return Refusal::TooLarge;
        return DecodedPicture{PictureFormat::Gif, {}, std::move(player)};
    }
    auto still = allocateImage(gif->screenWidth, gif->screenHeight, gif->screenBackground);
    if (!still)
        return still.refusal();
    // A still picture is its image alone, placed at the screen's top-left
    // corner: the offset of its descriptor plays no part.
    GifFrame &image = gif->frames.front();
    image.area.left = 0;
    image.area.top = 0;
    drawGifFrame(*still, *gif, bytes, image, GifTransparency::Ignored);
    return stillPicture(std::move(still));
}

} // namespace

// Every colour is opaque.
const Codec kGifCodec{PictureFormat::Gif, isGif, gifEnd, Compositing::Opaque, decode};

} // namespace pictures
