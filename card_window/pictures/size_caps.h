// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/refusal.h"

#include <cstdint>
#include <optional>

namespace pictures {

// Pictures larger than this are refused before any pixel memory is allocated.
// Fuzz builds lower the pixel cap, so that a run is not spent filling
// canvases of hundreds of megabytes: the checks and refusals are the same
// code, met at a smaller size.
inline constexpr std::int64_t kMaxSide = 16384;
#ifdef PICTURES_FUZZ_MAX_PIXELS
inline constexpr std::int64_t kMaxPixels = PICTURES_FUZZ_MAX_PIXELS;
#else
inline constexpr std::int64_t kMaxPixels = 64 * 1024 * 1024;
#endif

// Why a picture of this size is refused, or nothing when it fits.
inline std::optional<Refusal> sizeRefusal(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return Refusal::NotAPicture;
    if (width <= kMaxSide && height <= kMaxSide && width * height <= kMaxPixels)
        return std::nullopt;
    return Refusal::TooLarge;
}

inline bool fitsSizeCaps(std::int64_t width, std::int64_t height)
{
    return !sizeRefusal(width, height);
}

// The frames of a GIF together may hold this many bytes of compressed data,
// colour tables and bookkeeping; a GIF that needs more is refused, so a small
// hostile file cannot ask for gigabytes through thousands of frames.
inline constexpr std::int64_t kMaxGifFrameBytes = 256 * 1024 * 1024;

// An animated PNG may announce this many frames; one that announces more
// shows its still, so a small hostile file cannot ask for the bookkeeping of
// millions of frames. The count is also held to what the file's bytes can
// hold, so a few bytes never ask for the bookkeeping of many frames.
inline constexpr std::int64_t kMaxApngFrames = 65536;

// The largest file a picture within the caps can need, so that a larger file
// is not read at all. The least compact of the encodings read is a PNG of
// 16-bit red, green, blue and alpha in stored deflate blocks: 8 bytes a pixel,
// 512 MiB at kMaxPixels. Its filter bytes (one a row, at most kMaxSide) and
// block headers (5 bytes in 65535, about 41 KB) and any header, colour table
// or metadata of the other formats fit in the 16 MiB on top. The others need
// less for their pixels: a bitmap 4 bytes a pixel, PCX 2 (a run byte before
// a value), GIF at most 1.5 bytes an index (12-bit codes) over the indices
// that kMaxGifFrameBytes allows, a JPEG of random noise at quality 100
// without subsampling about 3 (4 in CMYK), and a lossless WebP still a
// little over 4. An animated WebP's frames together may not pass this either,
// as an animated GIF's may not pass kMaxGifFrameBytes. HEIF, AVIF and JPEG XL
// hold compressed codestreams, each no larger than that PNG at their deepest
// samples (16 bits, alpha included).
inline constexpr std::int64_t kMaxPictureFileBytes = kMaxPixels * 8 + 16 * 1024 * 1024;

} // namespace pictures
