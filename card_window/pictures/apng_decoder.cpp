// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/apng.h"

#include "card_window/pictures/decoders.h"
#include "card_window/pictures/size_caps.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

// Animated PNG: an acTL chunk before the first IDAT announces the frames;
// each has an fcTL chunk, and its image data in IDAT chunks (the default
// image, when its fcTL comes before the IDAT) or fdAT chunks after the
// IDAT. Decisions where the format leaves room, each on purpose:
// - A broken animation part shows the still, as web browsers do: chunks cut
//   short, a wrong CRC in acTL, fcTL or fdAT, sequence numbers out of order,
//   a frame without image data, a frame count other than announced, unknown
//   dispose or blend operations, or a frame outside the canvas.
// - The default image's fcTL must cover the canvas from its corner.
// - A first frame disposed to the previous state is disposed to the
//   background, as the format says.
// - Each frame is decoded by libpng as a PNG of its own: the header with the
//   frame's size, the ancillary chunks before the image data, the frame's
//   data as one IDAT chunk. Chunks after the image data play no part.
// - The loop count plays no part: the animation loops for ever.
// - An animation of the default image alone is the still.

namespace pictures {

namespace {

constexpr std::size_t kSignatureSize = 8;
constexpr std::size_t kChunkOverhead = 12; // length, type, CRC
constexpr std::size_t kHeaderDataSize = 13;
constexpr std::size_t kFrameControlSize = 26;
constexpr std::uint32_t kLargestChunk = 0x7fffffff;
// The fewest bytes a frame takes in a file: its fcTL chunk and an fdAT chunk
// with a sequence number and one byte of data.
constexpr std::size_t kSmallestFrameBytes = kChunkOverhead + kFrameControlSize + kChunkOverhead + 5;

struct Chunk {
    std::size_t at = 0; // of its length field
    char type[4] = {};
    Bytes data;
    bool crcMatches = false;

    bool is(const char *name) const { return std::memcmp(type, name, 4) == 0; }
    std::size_t end() const { return at + kChunkOverhead + data.size(); }
};

std::uint32_t crcOf(const std::uint8_t *bytes, std::size_t size, std::uint32_t crc = 0)
{
    // zlib's crc32 takes 32-bit lengths.
    while (size > 0) {
        const uInt part = uInt(std::min<std::size_t>(size, 1u << 30));
        crc = std::uint32_t(crc32(crc, bytes, part));
        bytes += part;
        size -= part;
    }
    return crc;
}

// The next chunk, or nothing when it does not fit in the bytes.
std::optional<Chunk> nextChunk(ByteReader &reader)
{
    Chunk chunk;
    chunk.at = reader.position();
    const std::uint32_t length = reader.u32();
    const Bytes type = reader.take(4);
    if (length > kLargestChunk)
        return std::nullopt;
    chunk.data = reader.take(length);
    const std::uint32_t crc = reader.u32();
    if (!reader.ok())
        return std::nullopt;
    std::memcpy(chunk.type, type.data(), 4);
    chunk.crcMatches = crcOf(chunk.data.data(), chunk.data.size(), crcOf(type.data(), 4)) == crc;
    return chunk;
}

std::uint32_t bigEndian32(const std::uint8_t *bytes)
{
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 | bytes[3];
}

// A frame from its fcTL chunk, or nothing when the chunk is not valid.
std::optional<ApngFrame> readFrameControl(const Chunk &chunk, const ApngAnimation &animation)
{
    if (!chunk.crcMatches || chunk.data.size() != kFrameControlSize)
        return std::nullopt;
    ByteReader reader(chunk.data, Endian::Big);
    reader.skip(4); // sequence number
    const std::int64_t width = reader.u32();
    const std::int64_t height = reader.u32();
    const std::int64_t left = reader.u32();
    const std::int64_t top = reader.u32();
    const std::uint16_t delayNumerator = reader.u16();
    const std::uint16_t delayDenominator = reader.u16();
    const std::uint8_t dispose = reader.u8();
    const std::uint8_t blend = reader.u8();
    if (!reader.ok() || dispose > 2 || blend > 1 || width == 0 || height == 0 || left + width > animation.canvasWidth
        || top + height > animation.canvasHeight)
        return std::nullopt;
    ApngFrame frame;
    frame.area = {int(left), int(top), int(width), int(height)};
    frame.delayMs = delayNumerator * 1000 / (delayDenominator == 0 ? 100 : delayDenominator);
    frame.dispose = ApngDispose(dispose);
    frame.blendOver = blend == 1;
    return frame;
}

// Whether an acTL chunk comes before the first IDAT, found without
// allocating: a still PNG costs no more than this walk.
bool announcesAnimation(Bytes bytes)
{
    ByteReader reader(bytes, Endian::Big);
    reader.skip(kSignatureSize);
    while (const auto chunk = nextChunk(reader)) {
        if (chunk->is("acTL"))
            return true;
        if (chunk->is("IDAT") || chunk->is("IEND"))
            return false;
    }
    return false;
}

class AnimationReader {
public:
    explicit AnimationReader(Bytes bytes) : m_bytes(bytes), m_reader(bytes, Endian::Big) {}

    // The animation, or nothing (see readApngAnimation).
    std::shared_ptr<ApngAnimation> read();

private:
    bool readHeader();
    bool beforeImageData(const Chunk &chunk);
    bool imageData(const Chunk &chunk);
    bool afterImageData(const Chunk &chunk);
    bool frameControl(const Chunk &chunk);
    bool sequenceFollows(Bytes data);
    void addData(const Chunk &chunk, std::size_t size);
    bool lastFrameHasData() const { return m_animation->frames.empty() || m_animation->frames.back().dataSize > 0; }

    Bytes m_bytes;
    ByteReader m_reader;
    std::shared_ptr<ApngAnimation> m_animation;
    std::uint32_t m_announcedFrames = 0;
    std::uint32_t m_nextSequence = 0;
    enum class Stage { BeforeImageData, ImageData, AfterImageData } m_stage = Stage::BeforeImageData;
};

bool AnimationReader::readHeader()
{
    m_reader.skip(kSignatureSize);
    const auto header = nextChunk(m_reader);
    if (!header || !header->is("IHDR") || header->data.size() != kHeaderDataSize)
        return false;
    const std::int64_t width = bigEndian32(header->data.data());
    const std::int64_t height = bigEndian32(header->data.data() + 4);
    if (!fitsSizeCaps(width, height))
        return false;
    m_animation->canvasWidth = int(width);
    m_animation->canvasHeight = int(height);
    const std::uint8_t colourType = header->data[9];
    m_animation->mayHaveAlpha = colourType == 4 || colourType == 6;
    return true;
}

std::shared_ptr<ApngAnimation> AnimationReader::read()
{
    if (!announcesAnimation(m_bytes))
        return nullptr;
    try {
        m_animation = std::make_shared<ApngAnimation>();
        if (!readHeader())
            return nullptr;
        for (;;) {
            const auto chunk = nextChunk(m_reader);
            if (!chunk)
                return nullptr;
            if (chunk->is("IEND"))
                break;
            bool valid = false;
            if (chunk->is("IDAT") && m_stage != Stage::AfterImageData)
                valid = imageData(*chunk);
            else if (m_stage == Stage::BeforeImageData)
                valid = beforeImageData(*chunk);
            else
                valid = afterImageData(*chunk);
            if (!valid)
                return nullptr;
        }
        ApngAnimation &animation = *m_animation;
        if (animation.frames.size() != m_announcedFrames || !lastFrameHasData()
            || (animation.frames.size() == 1 && animation.defaultImageIsFrame))
            return nullptr;
        for (const ApngFrame &frame : animation.frames)
            animation.largestFramePng = std::max(animation.largestFramePng, kSignatureSize + kChunkOverhead
                                                     + kHeaderDataSize + animation.ancillary.size()
                                                     + kChunkOverhead + frame.dataSize + kChunkOverhead);
        animation.bytes.assign(m_bytes.begin(), m_bytes.end());
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    return m_animation;
}

bool AnimationReader::beforeImageData(const Chunk &chunk)
{
    if (chunk.is("acTL")) {
        if (m_announcedFrames != 0 || !chunk.crcMatches || chunk.data.size() != 8)
            return false;
        m_announcedFrames = bigEndian32(chunk.data.data());
        // Announced frames are had at once, so the count is held to the
        // caps and to what the file can hold before anything is allocated.
        if (m_announcedFrames == 0 || m_announcedFrames > kMaxApngFrames
            || m_announcedFrames > m_bytes.size() / kSmallestFrameBytes)
            return false;
        m_animation->frames.reserve(m_announcedFrames);
        return true;
    }
    if (chunk.is("fcTL")) {
        // Before the image data, the default image's own.
        if (!frameControl(chunk))
            return false;
        const ApngFrame &frame = m_animation->frames.back();
        m_animation->defaultImageIsFrame = true;
        return frame.area == PixelRect{0, 0, m_animation->canvasWidth, m_animation->canvasHeight};
    }
    if (chunk.is("fdAT"))
        return false;
    if (chunk.is("tRNS"))
        m_animation->mayHaveAlpha = true;
    m_animation->ancillary.insert(m_animation->ancillary.end(), m_bytes.begin() + std::ptrdiff_t(chunk.at),
                                  m_bytes.begin() + std::ptrdiff_t(chunk.end()));
    return true;
}

bool AnimationReader::imageData(const Chunk &chunk)
{
    m_stage = Stage::ImageData;
    if (m_animation->defaultImageIsFrame)
        addData(chunk, chunk.data.size());
    return true;
}

bool AnimationReader::afterImageData(const Chunk &chunk)
{
    m_stage = Stage::AfterImageData;
    if (chunk.is("IDAT"))
        return false;
    if (chunk.is("fcTL"))
        return frameControl(chunk);
    if (chunk.is("fdAT")) {
        // The default image's frame takes no fdAT data.
        const bool ownFrame = m_animation->frames.size() > (m_animation->defaultImageIsFrame ? 1u : 0u);
        if (!ownFrame || !chunk.crcMatches || !sequenceFollows(chunk.data))
            return false;
        addData(chunk, chunk.data.size() - 4);
        return true;
    }
    return true;
}

bool AnimationReader::frameControl(const Chunk &chunk)
{
    if (!lastFrameHasData() || m_animation->frames.size() >= m_announcedFrames || !sequenceFollows(chunk.data))
        return false;
    auto frame = readFrameControl(chunk, *m_animation);
    if (!frame)
        return false;
    if (m_animation->frames.empty() && frame->dispose == ApngDispose::Previous)
        frame->dispose = ApngDispose::Background;
    m_animation->frames.push_back(*frame); // within the reserve
    return true;
}

bool AnimationReader::sequenceFollows(Bytes data)
{
    if (data.size() < 4 || bigEndian32(data.data()) != m_nextSequence)
        return false;
    ++m_nextSequence;
    return true;
}

void AnimationReader::addData(const Chunk &chunk, std::size_t size)
{
    ApngFrame &frame = m_animation->frames.back();
    if (frame.dataSize == 0)
        frame.dataBegin = chunk.at;
    frame.dataEnd = chunk.end();
    frame.dataSize += size;
}

void appendBigEndian32(std::vector<std::uint8_t> &png, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        png.push_back(std::uint8_t(value >> shift));
}

// Starts a chunk of length bytes of data, which the caller appends; returns
// where the chunk starts, for finishChunk.
std::size_t startChunk(std::vector<std::uint8_t> &png, const char *type, std::size_t length)
{
    const std::size_t at = png.size();
    appendBigEndian32(png, std::uint32_t(length));
    png.insert(png.end(), type, type + 4);
    return at;
}

// Puts the CRC of its type and data after the chunk started at at.
void finishChunk(std::vector<std::uint8_t> &png, std::size_t at)
{
    appendBigEndian32(png, crcOf(png.data() + at + 4, png.size() - at - 4));
}

void appendChunk(std::vector<std::uint8_t> &png, const char *type, Bytes data)
{
    const std::size_t at = startChunk(png, type, data.size());
    png.insert(png.end(), data.begin(), data.end());
    finishChunk(png, at);
}

} // namespace

std::shared_ptr<const ApngAnimation> readApngAnimation(Bytes bytes)
{
    return AnimationReader(bytes).read();
}

bool decodeApngFrame(const ApngAnimation &animation, const ApngFrame &frame, std::vector<std::uint8_t> &png,
                     std::uint32_t *target, std::size_t stride)
{
    const Bytes bytes{animation.bytes.data(), animation.bytes.size()};
    try {
        png.assign(bytes.begin(), bytes.begin() + kSignatureSize);
        std::uint8_t header[kHeaderDataSize];
        std::memcpy(header, bytes.data() + kSignatureSize + 8, kHeaderDataSize);
        for (int i = 0; i < 4; ++i) {
            header[i] = std::uint8_t(std::uint32_t(frame.area.width) >> (24 - 8 * i));
            header[4 + i] = std::uint8_t(std::uint32_t(frame.area.height) >> (24 - 8 * i));
        }
        appendChunk(png, "IHDR", header);
        png.insert(png.end(), animation.ancillary.begin(), animation.ancillary.end());
        // The frame's data chunks, joined into one IDAT chunk.
        const std::size_t dataAt = startChunk(png, "IDAT", frame.dataSize);
        ByteReader reader(bytes.first(frame.dataEnd), Endian::Big);
        reader.seek(frame.dataBegin);
        while (!reader.atEnd()) {
            const auto chunk = nextChunk(reader);
            if (!chunk)
                return false;
            if (chunk->is("IDAT"))
                png.insert(png.end(), chunk->data.begin(), chunk->data.end());
            else if (chunk->is("fdAT"))
                png.insert(png.end(), chunk->data.begin() + 4, chunk->data.end());
        }
        finishChunk(png, dataAt);
        appendChunk(png, "IEND", {});
    } catch (const std::bad_alloc &) {
        return false;
    }
    return decodePngInto({png.data(), png.size()}, frame.area.width, frame.area.height, target, stride);
}

} // namespace pictures
