// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/byte_reader.h"
#include "card_window/pictures/frame_source.h"
#include "card_window/pictures/image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace pictures {

enum class PictureFormat { Bitmap, Jpeg, Png, Icon, Cursor, Gif, Pcx256, Pcx2, Webp };

// How a picture box puts a decoded image over its background colour.
enum class Compositing {
    Opaque, // alpha is ignored
    Blend,  // pixels with alpha below 255 are blended with the background
};

Compositing compositingOf(PictureFormat format);

// A 0xAARRGGBB pixel put opaque over an opaque background colour, the PNG
// way: channel = c × (a × f) + k × (1 − a × f), f being 1/255 in single
// precision, truncated; alpha 255 leaves the pixel as it is.
std::uint32_t blendOverBackground(std::uint32_t pixel, std::uint32_t background);

// Puts pixels over an opaque background colour in place, as a picture box
// shows them: stills and WebP frames go through here (a GIF's colours are
// opaque, and its transparency shows what lies beneath on a canvas that
// starts as the background). Every pixel is opaque afterwards.
void composeOver(std::span<std::uint32_t> pixels, Compositing compositing, std::uint32_t background);

// What a picture is decoded for: the colour a box puts it over, and the size
// it must still cover when drawn (0 x 0 when drawn at its own size), below
// which no decoder shrinks it.
struct DrawingTarget {
    std::uint32_t background = 0xff000000u;
    int coverWidth = 0;
    int coverHeight = 0;
};

// A picture as a box shows it: one still, composed over the background and
// opaque, or one animation whose frames are composed the same way.
struct DecodedPicture {
    PictureFormat format = PictureFormat::Png;
    Image still; // empty for an animation
    std::unique_ptr<FrameSource> animation;
};

// Why bytes give no picture.
enum class Refusal {
    NotAPicture, // unrecognised, undecodable or empty
    TooLarge,    // the picture breaks the size caps
};

// The recognition rules look at no more than this many first bytes: the
// eight of the table, and the twelve of the WebP rule after them.
inline constexpr std::size_t kRecognitionBytes = 12;

// The format named by the first 8 bytes (for WebP, the first 12), or nothing
// when fewer than 8 bytes are given or no rule matches.
std::optional<PictureFormat> recognizeFormat(Bytes bytes);

// Recognises the format once and decodes for the target; nothing for empty,
// unrecognised, undecodable or too large bytes, and then why in refusal when
// it is given.
std::optional<DecodedPicture> decodePicture(Bytes bytes, const DrawingTarget &target, Refusal *refusal = nullptr);

} // namespace pictures
