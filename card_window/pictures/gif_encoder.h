// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace pictures {

// Chooses one palette for a whole animation from the pixels each frame after
// the first changes, weighted by how often they change, for the GIF's global
// table.
class GifPaletteBuilder {
public:
    void addFrame(const Image &picture);
    // Up to 255 colours (0xRRGGBB), leaving an entry for transparency; empty
    // when libimagequant cannot choose.
    std::vector<std::uint32_t> palette() const;

private:
    Image m_previous;
    std::unordered_map<std::uint32_t, std::uint32_t> m_counts;
};

// Writes an animated GIF that loops for ever, frame by frame. The first
// frame is the whole picture; each later one carries only the rectangle of
// the pixels that changed, with the pixels that still show right left
// transparent. A later frame whose colours the global palette holds closely
// uses it; the first and any other bring a table of their own: their colours
// exactly where they are few enough, otherwise libimagequant's choice.
// giflib writes the bytes.
class GifEncoder {
public:
    // Takes the bytes in order; false stops the writing.
    using Sink = std::function<bool(std::span<const std::uint8_t> bytes)>;

    // Nothing when the size is no GIF size or giflib cannot start. The global
    // palette (0xRRGGBB, at most 255 colours) may be empty.
    static std::unique_ptr<GifEncoder> open(int width, int height, Sink sink,
                                            std::vector<std::uint32_t> globalPalette = {});
    ~GifEncoder();

    GifEncoder(const GifEncoder &) = delete;
    GifEncoder &operator=(const GifEncoder &) = delete;

    // Adds the opaque picture, of the GIF's size, that shows for delayCs
    // hundredths of a second. A picture equal to the one before lengthens
    // that one instead.
    bool addFrame(const Image &picture, int delayCs);
    // Writes the last frame and the trailer.
    bool finish();

private:
    struct Encoded;
    struct GifFile;

    GifEncoder(int width, int height, std::unique_ptr<GifFile> file, std::vector<std::uint32_t> globalPalette);
    std::optional<Encoded> encode(const Image &picture);
    // Maps the written pixels to the global palette, when it holds them
    // closely enough.
    bool mapToGlobal(const std::vector<std::uint32_t> &colours, const std::vector<bool> &written, bool anyKept,
                     Encoded &frame);
    bool write(const Encoded &frame);
    const std::vector<std::uint32_t> &paletteOf(const Encoded &frame) const;

    int m_width;
    int m_height;
    std::unique_ptr<GifFile> m_file;
    std::vector<std::uint32_t> m_global;
    std::unordered_map<std::uint32_t, std::uint8_t> m_nearestGlobal; // colour to entry, as found
    Image m_previous; // the last picture added
    Image m_shown;    // what a reader shows after the frames written and pending
    std::unique_ptr<Encoded> m_pending;
    bool m_failed = false;
};

} // namespace pictures
