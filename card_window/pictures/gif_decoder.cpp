// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/gif.h"

#include "card_window/pictures/gif_player.h"
#include "card_window/pictures/size_caps.h"

#include <algorithm>
#include <cstring>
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

// Graphic control extension, first data sub-block:
//   0  packed: bits 2-4 disposal method, bit 0 transparency flag
//   1  delay in hundredths of a second (u16)
//   3  transparent colour index
struct ControlBlock {
    int disposal = 0;
    bool transparent = false;
    std::uint8_t transparentIndex = 0;
    int delay = 0;
};

// Reads 3-byte RGB entries into a table; nothing when they do not fit.
std::optional<GifPalette> readPalette(ByteReader &reader, int count)
{
    const auto bytes = reader.take(std::size_t(count) * 3);
    if (!bytes)
        return std::nullopt;
    GifPalette palette;
    palette.colors.fill(0xff000000u);
    palette.count = count;
    for (int i = 0; i < count; ++i) {
        const auto *rgb = bytes->data() + i * 3;
        palette.colors[std::size_t(i)] = 0xff000000u | (std::uint32_t(rgb[0]) << 16) | (std::uint32_t(rgb[1]) << 8) | rgb[2];
    }
    return palette;
}

// A run of data sub-blocks: a size byte, then that many bytes, until a size of 0.
class SubBlockReader {
public:
    explicit SubBlockReader(ByteReader &reader) : m_reader(reader) {}

    // The next sub-block, never empty; nothing at the terminator or where the
    // data ends. A block cut short by the end of the data gives what is there.
    std::optional<Bytes> next()
    {
        if (m_finished)
            return std::nullopt;
        const auto size = m_reader.u8();
        if (!size || *size == 0) {
            m_finished = true;
            m_truncated = !size;
            return std::nullopt;
        }
        if (*size > m_reader.remaining())
            m_finished = m_truncated = true;
        if (m_reader.atEnd())
            return std::nullopt;
        return m_reader.take(std::min<std::size_t>(*size, m_reader.remaining()));
    }

    // Skips what is left of the run; false when the data ends before its terminator.
    bool finish()
    {
        while (next()) {
        }
        return !m_truncated;
    }

private:
    ByteReader &m_reader;
    bool m_finished = false;
    bool m_truncated = false;
};

// The codes of an LZW stream, least significant bit first, read from a run
// of sub-blocks.
class CodeReader {
public:
    explicit CodeReader(SubBlockReader &data) : m_data(data) {}

    // The next code of bits bits, or nothing where the data ends.
    std::optional<int> next(int bits)
    {
        while (m_bitCount < bits) {
            if (m_blockPosition == m_block.size()) {
                const auto block = m_data.next();
                if (!block)
                    return std::nullopt;
                m_block = *block;
                m_blockPosition = 0;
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

// The string table of one frame: each code is a prefix code plus a suffix
// character; first and length make a string writable without walking it twice.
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

    // Writes the string of code back to front into out[from, from + length),
    // dropping what lies at or past end.
    void write(int code, std::size_t from, std::size_t end, std::vector<std::uint8_t> &out) const
    {
        const std::size_t stringEnd = from + m_length[code];
        const std::size_t kept = std::min(stringEnd, end);
        int walk = code;
        for (std::size_t position = stringEnd; position > kept; --position)
            walk = m_prefix[walk];
        for (std::size_t position = kept; position > from; --position) {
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

// Decodes LZW codes onto the end of out, at most pixelCount pixels. Strings
// are written back to front along the prefix chain, so no recursion and no
// stack of pending characters is needed. out grows with what the data yields,
// not with what the descriptor claims, so a short file cannot take much memory.
void decodeLzw(SubBlockReader &data, int minimumCodeSize, std::size_t pixelCount, std::vector<std::uint8_t> &out)
{
    if (minimumCodeSize < 1 || minimumCodeSize >= kMaxLzwCodeBits)
        return;
    LzwTable table(minimumCodeSize);
    CodeReader codes(data);
    // out is grown in steps and cut to what was written on the way out.
    std::size_t written = out.size();
    while (written < pixelCount) {
        const auto code = codes.next(table.codeBits());
        if (!code || *code == table.endCode())
            break;
        if (*code == table.clearCode()) {
            table.clear();
            continue;
        }
        if (!table.accept(*code))
            break;
        const std::size_t kept = std::min(written + table.length(*code), pixelCount);
        if (kept > out.size())
            out.resize(std::min(pixelCount, std::max({kept, out.size() * 2, std::size_t(4096)})));
        table.write(*code, written, kept, out);
        written = kept;
    }
    out.resize(written);
}

enum class ImageRead {
    Complete,
    Truncated,         // the data ended inside the image data; the frame is kept
    DescriptorMissing, // the data ended inside the descriptor or the local table
    Refused,           // the frame breaks the caps or the budget of all frames
};

// Reads one image descriptor with its local table and data into frame.
// Image descriptor after the separator:
//   0  left (u16)    2  top (u16)    4  width (u16)    6  height (u16)
//   8  packed: bit 7 local table, bit 6 interlaced, bits 0-2 table size
ImageRead readImage(ByteReader &reader, GifAnimation &gif, GifFrame &frame, std::int64_t &budget)
{
    const auto left = reader.u16();
    const auto top = reader.u16();
    const auto width = reader.u16();
    const auto height = reader.u16();
    const auto packed = reader.u8();
    if (!left || !top || !width || !height || !packed)
        return ImageRead::DescriptorMissing;
    frame.area = {*left, *top, *width, *height};
    frame.interlaced = (*packed & 0x40) != 0;
    frame.palette = 0;

    const std::int64_t pixelCount = std::int64_t(frame.area.width) * frame.area.height;
    if (frame.area.width > kMaxSide || frame.area.height > kMaxSide || pixelCount > kMaxPixels)
        return ImageRead::Refused;
    std::int64_t cost = pixelCount + std::int64_t(sizeof(GifFrame));
    if (*packed & 0x80)
        cost += std::int64_t(sizeof(GifPalette));
    if (cost > budget)
        return ImageRead::Refused;
    budget -= cost;

    if (*packed & 0x80) {
        auto palette = readPalette(reader, 2 << (*packed & 0x07));
        if (!palette)
            return ImageRead::DescriptorMissing;
        frame.palette = int(gif.palettes.size());
        gif.palettes.push_back(*palette);
    }

    const auto minimumCodeSize = reader.u8();
    if (!minimumCodeSize)
        return ImageRead::Truncated;
    SubBlockReader data(reader);
    decodeLzw(data, *minimumCodeSize, std::size_t(pixelCount), frame.indices);
    return data.finish() ? ImageRead::Complete : ImageRead::Truncated;
}

// The header, the logical screen descriptor and the global colour table.
// Logical screen descriptor:
//   0  width (u16)   2  height (u16)
//   4  packed: bit 7 global table, bits 0-2 table size
//   5  background colour index   6  pixel aspect ratio
bool readScreen(ByteReader &reader, GifAnimation &gif)
{
    const auto signature = reader.take(6);
    if (!signature || (std::memcmp(signature->data(), "GIF87a", 6) != 0 && std::memcmp(signature->data(), "GIF89a", 6) != 0))
        return false;
    const auto width = reader.u16();
    const auto height = reader.u16();
    const auto packed = reader.u8();
    const auto backgroundIndex = reader.u8();
    if (!reader.skip(1) || !fitsSizeCaps(*width, *height))
        return false;
    gif.screenWidth = *width;
    gif.screenHeight = *height;

    GifPalette global;
    global.colors.fill(0xff000000u);
    if (*packed & 0x80) {
        auto table = readPalette(reader, 2 << (*packed & 0x07));
        if (!table)
            return false;
        global = *table;
    }
    gif.screenBackground = global.colors[*backgroundIndex];
    gif.palettes.push_back(global);
    return true;
}

// What the blocks read so far say about the next image.
struct Controls {
    std::optional<ControlBlock> latest;
    bool forNextImage = false; // the latest one came after the previous image
};

// Reads an extension after its introducer; only graphic control blocks
// matter. False when the data ends inside it.
bool readExtension(ByteReader &reader, Controls &controls)
{
    const auto label = reader.u8();
    if (!label)
        return false;
    SubBlockReader blocks(reader);
    if (*label == kGraphicControlLabel) {
        const auto block = blocks.next();
        if (block && block->size() >= 4) {
            const auto *fields = block->data();
            controls.latest = ControlBlock{(fields[0] >> 2) & 0x07, (fields[0] & 0x01) != 0, fields[3],
                                           fields[1] | (fields[2] << 8)};
            controls.forNextImage = true;
        }
    }
    return blocks.finish();
}

// Reads an image after its separator into a new frame with the controls
// that apply to it. Nothing when the frame is refused; else whether more may
// follow.
std::optional<bool> readFrame(ByteReader &reader, GifAnimation &gif, Controls &controls, std::int64_t &budget)
{
    GifFrame frame;
    const ImageRead result = readImage(reader, gif, frame, budget);
    if (result == ImageRead::Refused)
        return std::nullopt;
    if (result == ImageRead::DescriptorMissing)
        return false;
    if (controls.latest) {
        frame.disposal = controls.forNextImage ? controls.latest->disposal : 0;
        frame.transparent = controls.latest->transparent;
        frame.transparentIndex = controls.latest->transparentIndex;
        frame.delay = controls.latest->delay;
    }
    controls.forNextImage = false;
    gif.frames.push_back(std::move(frame));
    const bool more = result == ImageRead::Complete;
    if (gif.frames.size() == 1) {
        const auto following = reader.at(reader.position(), 1);
        gif.endsAfterFirstImage = !more || !following || (*following)[0] == kTrailer;
    }
    return more;
}

} // namespace

std::optional<GifAnimation> readGif(Bytes bytes)
{
    if (bytes.size() <= 13)
        return std::nullopt;
    ByteReader reader(bytes);
    GifAnimation gif;
    try {
        if (!readScreen(reader, gif))
            return std::nullopt;
        std::int64_t budget = kMaxGifFrameBytes;
        Controls controls;
        bool more = true;
        while (more) {
            const auto introducer = reader.u8();
            if (!introducer)
                break;
            if (*introducer == kExtensionIntroducer) {
                more = readExtension(reader, controls);
            } else if (*introducer == kImageSeparator) {
                const auto frameRead = readFrame(reader, gif, controls, budget);
                if (!frameRead)
                    return std::nullopt;
                more = *frameRead;
            } else {
                // The trailer, a zero byte or anything unknown ends the GIF.
                more = false;
            }
        }
    } catch (const std::bad_alloc &) {
        return std::nullopt;
    }
    if (gif.frames.empty())
        return std::nullopt;
    return gif;
}

std::optional<GifPicture> decodeGif(Bytes bytes)
{
    auto gif = readGif(bytes);
    if (!gif)
        return std::nullopt;
    GifPicture picture;
    if (!gif->endsAfterFirstImage) {
        try {
            picture.animation = std::make_shared<const GifAnimation>(std::move(*gif));
        } catch (const std::bad_alloc &) {
            return std::nullopt;
        }
        return picture;
    }
    auto still = allocateImage(gif->screenWidth, gif->screenHeight, gif->screenBackground);
    if (!still)
        return std::nullopt;
    // A still picture is its image alone, placed at the screen's top-left
    // corner: the offset of its descriptor plays no part.
    GifFrame &image = gif->frames.front();
    image.area.left = 0;
    image.area.top = 0;
    drawGifFrame(*still, *gif, image, GifTransparency::Ignored);
    picture.still = std::move(*still);
    return picture;
}

} // namespace pictures
