#include "card_window/pictures/picture.h"

#include "card_window/pictures/decoders.h"
#include "card_window/pictures/gif.h"
#include "card_window/pictures/webp.h"

#include <algorithm>
#include <cmath>
#include <new>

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

// 1/255 as a single-precision constant, widened to double: 0.003921568859
// rather than 0.00392156862745.
const double kAlphaScale = double(1.0f / 255.0f);

std::uint32_t blendChannel(std::uint32_t color, std::uint32_t background, double opacity)
{
    const double value = double(color) * opacity + double(background) * (1.0 - opacity);
    return std::uint32_t(std::clamp(std::trunc(value), 0.0, 255.0));
}

} // namespace

std::uint32_t blendOverBackground(std::uint32_t pixel, std::uint32_t background)
{
    const std::uint32_t alpha = pixel >> 24;
    if (alpha == 255)
        return pixel;
    const double opacity = double(alpha) * kAlphaScale;
    return 0xff000000u | blendChannel((pixel >> 16) & 0xff, (background >> 16) & 0xff, opacity) << 16
        | blendChannel((pixel >> 8) & 0xff, (background >> 8) & 0xff, opacity) << 8
        | blendChannel(pixel & 0xff, background & 0xff, opacity);
}

void composeOver(std::span<std::uint32_t> pixels, Compositing compositing, std::uint32_t background)
{
    switch (compositing) {
    case Compositing::Opaque:
        for (std::uint32_t &pixel : pixels)
            pixel |= 0xff000000u;
        break;
    case Compositing::Blend:
        for (std::uint32_t &pixel : pixels)
            pixel = blendOverBackground(pixel, background);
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

// The picture of a decoder's result: a still image, an animation, or nothing.
std::optional<DecodedPicture> pictureOf(PictureFormat format, std::optional<Image> still,
                                        std::shared_ptr<const GifAnimation> gif = nullptr,
                                        std::shared_ptr<const WebpAnimation> webp = nullptr)
{
    if (!still && !gif && !webp)
        return std::nullopt;
    DecodedPicture picture;
    picture.format = format;
    if (still)
        picture.image = std::move(*still);
    picture.animation = std::move(gif);
    picture.webpAnimation = std::move(webp);
    return picture;
}

} // namespace

std::optional<DecodedPicture> decodePicture(Bytes bytes)
{
    const auto format = recognizeFormat(bytes);
    if (!format)
        return std::nullopt;
    switch (*format) {
    case PictureFormat::Bitmap:
        return pictureOf(*format, decodeBitmap(bytes));
    case PictureFormat::Jpeg:
        return pictureOf(*format, decodeJpeg(bytes));
    case PictureFormat::Png:
        return pictureOf(*format, decodePng(bytes));
    case PictureFormat::Icon:
    case PictureFormat::Cursor:
        return pictureOf(*format, decodeIcon(bytes));
    case PictureFormat::Pcx256:
    case PictureFormat::Pcx2:
        return pictureOf(*format, decodePcx(bytes));
    case PictureFormat::Gif: {
        auto gif = decodeGif(bytes);
        if (!gif)
            return std::nullopt;
        if (gif->animation)
            return pictureOf(*format, std::nullopt, std::move(gif->animation));
        return pictureOf(*format, std::move(gif->still));
    }
    case PictureFormat::Webp: {
        auto webp = decodeWebp(bytes);
        if (!webp)
            return std::nullopt;
        if (webp->animation)
            return pictureOf(*format, std::nullopt, nullptr, std::move(webp->animation));
        return pictureOf(*format, std::move(webp->still));
    }
    }
    return std::nullopt;
}

} // namespace pictures
