// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/picture.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace pictures {

// What becomes of a frame's rectangle before the next frame is drawn.
enum class ApngDispose : std::uint8_t {
    None,       // left as drawn
    Background, // cleared to the background
    Previous,   // put back as it was before the frame was drawn
};

// A frame as its frame control chunk states it, and where its image data
// lies in the file.
struct ApngFrame {
    std::size_t dataBegin = 0; // its first IDAT or fdAT chunk in ApngAnimation::bytes
    std::size_t dataEnd = 0;   // past its last
    std::size_t dataSize = 0;  // its compressed image data, without the fdAT sequence numbers
    PixelRect area;            // inside the canvas
    int delayMs = 0;           // as stored, a zero denominator counting hundredths
    ApngDispose dispose = ApngDispose::None;
    bool blendOver = false; // alpha-blended onto the canvas; otherwise its pixels replace the canvas's
};

// An animated PNG as checked when its picture is set. The frames are decoded
// one at a time while it plays, so the animation keeps the file's bytes;
// nothing in it changes once made.
struct ApngAnimation {
    std::vector<std::uint8_t> bytes;
    int canvasWidth = 0;
    int canvasHeight = 0;
    // The chunks between the header and the image data that every frame's
    // picture needs (palette, transparency, colour space), as stored.
    std::vector<std::uint8_t> ancillary;
    std::vector<ApngFrame> frames;
    bool defaultImageIsFrame = false; // the first frame is the still's image
    bool mayHaveAlpha = false;        // by its colour type or a tRNS chunk
    std::size_t largestFramePng = 0;  // bytes of the largest frame as a PNG of its own
};

// The animation of a PNG whose animation control chunk comes before its
// image data, checked as web browsers check it: chunks whole and in their
// places, sequence numbers in order, as many frames as announced (within
// kMaxApngFrames), each with image data and inside the canvas. Null for a
// PNG without an animation and for one whose animation is broken: either
// shows its still.
std::shared_ptr<const ApngAnimation> readApngAnimation(Bytes bytes);

// Decodes a frame into 0xAARRGGBB words at target, its rows stride words
// apart: its image data made into a PNG of its own in png (capacity for
// largestFramePng bytes keeps this from allocating), decoded by libpng.
// False when the data is corrupt, after which the rows may hold any mix of
// old and decoded pixels.
bool decodeApngFrame(const ApngAnimation &animation, const ApngFrame &frame, std::vector<std::uint8_t> &png,
                     std::uint32_t *target, std::size_t stride);

} // namespace pictures
