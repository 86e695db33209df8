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

// A frame as the container states it: where its bitstream lies in the file,
// its rectangle on the canvas, how long it stays, and how it meets the canvas.
struct WebpFrame {
    std::size_t offset = 0; // of the frame's ALPH and VP8 / VP8L chunks in WebpAnimation::bytes
    std::size_t size = 0;
    PixelRect area; // inside the canvas, of the bitstream's own size
    int duration = 0; // milliseconds, as stored
    bool hasAlpha = false; // as the bitstream says
    bool blend = true; // alpha-blended onto the canvas; otherwise its pixels replace the canvas's
    bool disposeToBackground = false; // its rectangle is cleared before the next frame
};

// An animated WebP as checked when its picture is set. The frames are
// decoded one at a time while it plays, so the animation keeps the file's
// bytes; nothing in it changes once made.
struct WebpAnimation {
    std::vector<std::uint8_t> bytes;
    int canvasWidth = 0;
    int canvasHeight = 0;
    std::vector<WebpFrame> frames;
};

// The container of an animated WebP, checked: whole, and every frame
// beginning with a valid bitstream header inside the canvas.
Result<std::shared_ptr<const WebpAnimation>> readWebpAnimation(Bytes bytes);

// Decodes one frame's bitstream into 0xAARRGGBB words at target, its rows
// stride words apart, with room for the frame's rectangle; false when the
// data is corrupt, after which the rows may hold any mix of old and decoded
// pixels.
bool decodeWebpFrame(const WebpAnimation &animation, const WebpFrame &frame, std::uint32_t *target,
                     std::size_t stride);

} // namespace pictures
