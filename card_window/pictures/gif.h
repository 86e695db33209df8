// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/picture.h"

#include <array>
#include <cstdint>
#include <vector>

namespace pictures {

// A colour table of up to 256 opaque 0xffRRGGBB colours. Entries past count
// are opaque black, which is how an index past the table is shown.
struct GifPalette {
    std::array<std::uint32_t, 256> colors{};
    int count = 0;
};

struct GifFrame {
    // The rectangle on the logical screen; it may reach past the screen, and
    // whatever lies outside is clipped when the frame is drawn.
    PixelRect area;
    bool interlaced = false;
    // Where the frame's image data (its LZW minimum code size and the data
    // sub-blocks) begins in the bytes it was read from. The data is decoded
    // each time the frame is drawn; data that ends early or turns corrupt
    // draws the pixels decoded before.
    std::size_t dataOffset = 0;
    int palette = 0; // into GifAnimation::palettes
    int disposal = 0;
    bool transparent = false;
    std::uint8_t transparentIndex = 0;
    int delay = 0; // hundredths of a second; 0 when none was given
};

// A GIF as read: the logical screen and its frames in file order.
struct GifAnimation {
    // The file's bytes, kept while the GIF plays; empty in a GIF that was
    // only read.
    std::vector<std::uint8_t> bytes;
    int screenWidth = 0;
    int screenHeight = 0;
    std::uint32_t screenBackground = 0xff000000u; // background index of the global table
    std::vector<GifPalette> palettes; // [0] is the global table (empty when there is none)
    std::vector<GifFrame> frames;
    // The data ends right after the first image, or only the trailer follows
    // it: the one kind of GIF that is a still picture.
    bool endsAfterFirstImage = false;
};

// Reads the structure of the whole GIF, walking over the image data without
// decoding it; not a picture when the header, the logical screen or the
// global colour table does not fit or there is no image at all, too large
// when the sizes break the caps or the frames' bookkeeping passes
// kMaxGifFrameBytes.
Result<GifAnimation> readGif(Bytes bytes);

enum class GifTransparency {
    Ignored,  // the whole decoded part of the frame is copied (still pictures)
    ByColour, // pixels of the transparent index's colour are left alone
};

// Decodes the frame's image data from bytes, the bytes the GIF was read
// from, and draws it onto the canvas, clipped to it.
void drawGifFrame(Image &canvas, const GifAnimation &gif, Bytes bytes, const GifFrame &frame,
                  GifTransparency transparency);

} // namespace pictures
