// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/byte_reader.h"
#include "card_window/pictures/frame_source.h"
#include "card_window/pictures/image.h"
#include "card_window/pictures/refusal.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace pictures {

enum class PictureFormat { Bitmap, Jpeg, Png, Icon, Cursor, Gif, Pcx256, Pcx2, Webp, Heif, Jxl };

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

// How a box draws a picture: from its top-left corner at the picture's own
// size, clipped to the box, or stretched over the whole box.
enum class Fit { NaturalSize, Stretched };

// What a picture is decoded for: the colour a box puts it over, the box's
// size and how the picture fills it. A still keeps only what the box draws
// of it (see rendition.h); a target of 0 x 0 keeps the whole picture.
struct DrawingTarget {
    std::uint32_t background = 0xff000000u;
    int boxWidth = 0;
    int boxHeight = 0;
    Fit fit = Fit::NaturalSize;
    bool smooth = true; // shrinking averages neighbouring pixels; otherwise it picks them
};

// A picture as a box shows it: one still, composed over the background and
// opaque, or one animation whose frames are composed the same way.
struct DecodedPicture {
    PictureFormat format = PictureFormat::Png;
    Image still; // empty for an animation
    std::unique_ptr<FrameSource> animation;
};

// What the first bytes of a picture file tell about where its picture ends:
// either the end (which may lie past the bytes given), or how many first
// bytes must be had before more can be told. An end never lies past
// kMaxPictureFileBytes.
struct FileEnd {
    std::optional<std::int64_t> end;
    std::int64_t needed = 0;
};

FileEnd fileEndsAt(std::int64_t end);
FileEnd fileEndNeeds(std::int64_t count);
// No end the format tells, or a structure that makes no sense where the end
// is sought: the whole file, within the caps, so that the decoder sees
// everything.
FileEnd wholeFile();

// All that the program knows of one format, in the format's own file.
struct Codec {
    PictureFormat format;
    // Whether the first bytes (at least kRecognitionBytes where the file has
    // them, and never fewer than 8) are this format's.
    bool (*recognizes)(Bytes first);
    // Where the picture ends, as far as the file's first bytes tell.
    FileEnd (*fileEnd)(Bytes prefix);
    // How a still is put over the background.
    Compositing compositing;
    // A still as decoded (composed afterwards by compositing), or an
    // animation whose frames are composed over the target's background; or
    // why not. NotAPicture for bytes that stop early is told apart as
    // CutShort by the caller, through fileEnd.
    Result<DecodedPicture> (*decode)(Bytes bytes, const DrawingTarget &target);
};

// The recognition rules look at no more than this many first bytes: the
// eight of the table, the twelve of the WebP rule after them, and the file
// type box of HEIF and AVIF with its first four compatible brands.
inline constexpr std::size_t kRecognitionBytes = 32;

// The row of the format named by the first bytes, or nothing when fewer
// than 8 bytes are given or no rule matches.
const Codec *recognizeCodec(Bytes bytes);
std::optional<PictureFormat> recognizeFormat(Bytes bytes);

// Where the picture of a file ends, as far as prefix, the file's first
// bytes, tells: the format's own structure says so. A file of no format
// known ends where its first bytes do.
FileEnd pictureFileEnd(Bytes prefix);

// Recognises the format once and decodes for the target: the picture, or
// why there is none.
Result<DecodedPicture> decodePicture(Bytes bytes, const DrawingTarget &target);

} // namespace pictures
