// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/picture.h"

#include <limits>

namespace pictures {

// The smallest size a decoder that can shrink while decoding may give a
// picture, upright, before the box averages it to its own size.
struct MinimumSize {
    int width = std::numeric_limits<int>::max();
    int height = std::numeric_limits<int>::max();
};

// Each decoder is a pure function of the bytes: a decoded image, or why not.
Result<Image> decodePng(Bytes bytes);
// A PNG of exactly width x height into pixels, its rows stride words apart;
// false when the bytes are no such PNG or their data is corrupt, after which
// the rows may hold any mix of old and decoded pixels.
bool decodePngInto(Bytes bytes, int width, int height, std::uint32_t *pixels, std::size_t stride);
// At full size by default; given a minimum size, at the smallest DCT scale
// (1/2, 1/4, 1/8) whose picture still covers it.
Result<Image> decodeJpeg(Bytes bytes, MinimumSize minimum = {});
Result<Image> decodeBitmap(Bytes bytes);
Result<Image> decodeIcon(Bytes bytes); // icon and cursor files
Result<Image> decodePcx(Bytes bytes);
Result<Image> decodeWebp(Bytes bytes); // a still WebP
Result<Image> decodeHeif(Bytes bytes); // HEIC and AVIF: the primary image
Result<Image> decodeJxl(Bytes bytes); // a still JPEG XL

// The rows of the codec table, each in its format's file.
extern const Codec kBitmapCodec;
extern const Codec kJpegCodec;
extern const Codec kPngCodec;
extern const Codec kIconCodec;
extern const Codec kCursorCodec;
extern const Codec kGifCodec;
extern const Codec kPcx256Codec;
extern const Codec kPcx2Codec;
extern const Codec kWebpCodec;
extern const Codec kHeifCodec;
extern const Codec kJxlCodec;

// A decoded still as a codec returns it.
inline Result<DecodedPicture> stillPicture(Result<Image> image)
{
    if (!image)
        return image.refusal();
    return DecodedPicture{PictureFormat::Png, std::move(*image), nullptr};
}

} // namespace pictures
