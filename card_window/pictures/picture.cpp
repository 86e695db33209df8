// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/picture.h"

#include "card_window/pictures/decoders.h"
#include "card_window/pictures/gif.h"
#include "card_window/pictures/gif_player.h"
#include "card_window/pictures/size_caps.h"
#include "card_window/pictures/webp.h"
#include "card_window/pictures/webp_player.h"

#include <algorithm>

namespace pictures {

Compositing compositingOf(PictureFormat format)
{
    switch (format) {
    // An icon's mask shows the background where alpha is 0, which the blend
    // gives exactly; partial alpha blends the same way. A bitmap is opaque
    // but where an alpha mask of its bit fields says otherwise.
    case PictureFormat::Png:
    case PictureFormat::Webp:
    case PictureFormat::Icon:
    case PictureFormat::Cursor:
    case PictureFormat::Bitmap:
        return Compositing::Blend;
    default:
        return Compositing::Opaque;
    }
}

namespace {

// One channel of blendOverBackground. The PNG way multiplies by single
// precision 1/255, a little more than 1/255; in integers that is the
// quotient of c × a + k × (255 − a) by 255, less one where the division is
// exact and the colour lies below the background, the excess then pulling
// the product just under the whole number. Alpha 0 and 255 have no excess,
// which inside (1 when 0 < a < 255) tells. The test of blendOverBackground
// holds this to the floating-point rule for every alpha, colour and
// background. Without branches, the loop of composeOver vectorises.
inline std::uint32_t blendChannel(std::uint32_t color, std::uint32_t background, std::uint32_t alpha,
                                  std::uint32_t inside)
{
    const std::uint32_t weighted = color * alpha + background * (255 - alpha);
    // weighted / 255 for weighted below 65535, without a division.
    const std::uint32_t quotient = (weighted + 1 + (weighted >> 8)) >> 8;
    const std::uint32_t exact = weighted == quotient * 255;
    return quotient - (exact & std::uint32_t(color < background) & inside);
}

// blendOverBackground, inlined into the loop of composeOver.
inline std::uint32_t blended(std::uint32_t pixel, std::uint32_t background)
{
    const std::uint32_t alpha = pixel >> 24;
    const std::uint32_t inside = alpha - 1 < 254u;
    return 0xff000000u | blendChannel((pixel >> 16) & 0xff, (background >> 16) & 0xff, alpha, inside) << 16
        | blendChannel((pixel >> 8) & 0xff, (background >> 8) & 0xff, alpha, inside) << 8
        | blendChannel(pixel & 0xff, background & 0xff, alpha, inside);
}

} // namespace

std::uint32_t blendOverBackground(std::uint32_t pixel, std::uint32_t background)
{
    return blended(pixel, background);
}

// A plain loop over every pixel of a still; on x86-64 it is built for AVX2
// as well, which machines that have it run in well under half the time.
#if defined(__x86_64__)
__attribute__((target_clones("avx2", "default")))
#endif
void composeOver(std::span<std::uint32_t> pixels, Compositing compositing, std::uint32_t background)
{
    switch (compositing) {
    case Compositing::Opaque:
        for (std::uint32_t &pixel : pixels)
            pixel |= 0xff000000u;
        break;
    case Compositing::Blend:
        for (std::uint32_t &pixel : pixels)
            pixel = blended(pixel, background);
        break;
    }
}

std::optional<PictureFormat> recognizeFormat(Bytes bytes)
{
    if (bytes.size() < 8)
        return std::nullopt;
    const auto startsWith = [&](std::initializer_list<std::uint8_t> prefix) {
        return std::equal(prefix.begin(), prefix.end(), bytes.begin());
    };
    const unsigned iconCount = bytes[4] | (bytes[5] << 8);
    if (startsWith({'B', 'M'}))
        return PictureFormat::Bitmap;
    if (startsWith({0xff, 0xd8}))
        return PictureFormat::Jpeg;
    if (startsWith({0x89, 'P', 'N', 'G'}))
        return PictureFormat::Png;
    if (startsWith({0, 0, 1, 0}) && iconCount >= 1)
        return PictureFormat::Icon;
    if (startsWith({0, 0, 2, 0}) && iconCount >= 1)
        return PictureFormat::Cursor;
    if (startsWith({'G', 'I', 'F', '8', '7', 'a'}) || startsWith({'G', 'I', 'F', '8', '9', 'a'}))
        return PictureFormat::Gif;
    // PCX: manufacturer 0x0A, version, encoding, bits per pixel.
    if (bytes[0] == 0x0a && bytes[1] <= 5 && bytes[2] == 1 && bytes[3] == 8)
        return PictureFormat::Pcx256;
    if (bytes[0] == 0x0a && bytes[1] == 3 && bytes[2] == 1 && bytes[3] == 1)
        return PictureFormat::Pcx2;
    // WebP, beyond the eight rules above and after them: RIFF, the size, WEBP.
    if (startsWith({'R', 'I', 'F', 'F'}) && bytes.size() >= 12 && std::equal(bytes.begin() + 8, bytes.begin() + 12, "WEBP"))
        return PictureFormat::Webp;
    return std::nullopt;
}

namespace {

// A still, composed over the target's background in place, so that a
// picture costs one full-size image.
std::optional<DecodedPicture> stillOf(PictureFormat format, std::optional<Image> image, const DrawingTarget &target)
{
    if (!image)
        return std::nullopt;
    composeOver(image->pixels, compositingOf(format), target.background);
    return DecodedPicture{format, std::move(*image), nullptr};
}

// How small a decoder that shrinks while decoding may make the picture: no
// smaller than the size it is drawn at; a picture drawn at its own size is
// decoded whole.
MinimumSize minimumSizeOf(const DrawingTarget &target)
{
    if (target.coverWidth <= 0 || target.coverHeight <= 0)
        return {};
    return {target.coverWidth, target.coverHeight};
}

std::optional<DecodedPicture> animationOf(PictureFormat format, std::unique_ptr<FrameSource> player)
{
    if (!player)
        return std::nullopt;
    return DecodedPicture{format, {}, std::move(player)};
}

std::optional<DecodedPicture> decodeAs(PictureFormat format, Bytes bytes, const DrawingTarget &target)
{
    switch (format) {
    case PictureFormat::Bitmap:
        return stillOf(format, decodeBitmap(bytes), target);
    case PictureFormat::Jpeg:
        return stillOf(format, decodeJpeg(bytes, minimumSizeOf(target)), target);
    case PictureFormat::Png:
        return stillOf(format, decodePng(bytes), target);
    case PictureFormat::Icon:
    case PictureFormat::Cursor:
        return stillOf(format, decodeIcon(bytes), target);
    case PictureFormat::Pcx256:
    case PictureFormat::Pcx2:
        return stillOf(format, decodePcx(bytes), target);
    case PictureFormat::Gif: {
        auto gif = decodeGif(bytes);
        if (!gif)
            return std::nullopt;
        if (gif->animation)
            return animationOf(format, GifPlayer::create(std::move(gif->animation), target.background));
        return stillOf(format, std::move(gif->still), target);
    }
    case PictureFormat::Webp: {
        auto webp = decodeWebp(bytes);
        if (!webp)
            return std::nullopt;
        if (webp->animation)
            return animationOf(format, WebpPlayer::create(std::move(webp->animation), target.background));
        return stillOf(format, std::move(webp->still), target);
    }
    }
    return std::nullopt;
}

} // namespace

std::optional<DecodedPicture> decodePicture(Bytes bytes, const DrawingTarget &target, Refusal *refusal)
{
    const auto format = recognizeFormat(bytes);
    const int sizeCapRefusals = t_sizeCapRefusals;
    auto picture = format ? decodeAs(*format, bytes, target) : std::nullopt;
    if (!picture && refusal)
        *refusal = t_sizeCapRefusals != sizeCapRefusals ? Refusal::TooLarge : Refusal::NotAPicture;
    return picture;
}

} // namespace pictures
