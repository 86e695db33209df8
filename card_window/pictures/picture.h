#pragma once

#include "card_window/pictures/byte_reader.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pictures {

enum class PictureFormat { Bitmap, Jpeg, Png, Icon, Cursor, Gif, Pcx256, Pcx2, Webp };

// Pixels are 0xAARRGGBB words, not premultiplied (the layout of
// QImage::Format_ARGB32), rows top to bottom without padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool isNull() const { return pixels.empty(); }
    std::uint32_t pixel(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

// An image of the given size with every pixel set to fill, or nothing when the
// size breaks the caps or the memory cannot be had.
std::optional<Image> allocateImage(std::int64_t width, std::int64_t height, std::uint32_t fill = 0xff000000u);

// How a picture box puts a decoded image over its background colour.
enum class Compositing {
    Opaque,   // alpha is ignored
    BlendPng, // pixels with alpha below 255 are blended with the background
    Masked,   // icon mask: alpha 0 shows the background, partial alpha blends
};

Compositing compositingOf(PictureFormat format);

// A 0xAARRGGBB pixel put opaque over an opaque background colour, the PNG
// way: channel = c × (a × f) + k × (1 − a × f), f being 1/255 in single
// precision, truncated; alpha 255 leaves the pixel as it is.
std::uint32_t blendOverBackground(std::uint32_t pixel, std::uint32_t background);

// An animation frame whose delay is 0 (or, in a GIF, not given) stays this long.
inline constexpr int kDefaultFrameDelayMs = 50;

struct GifAnimation;
struct WebpAnimation;

struct DecodedPicture {
    PictureFormat format = PictureFormat::Png;
    Image image; // the still picture; empty while an animation is set
    std::shared_ptr<const GifAnimation> animation;
    std::shared_ptr<const WebpAnimation> webpAnimation;
};

// The recognition rules look at no more than this many first bytes: the
// eight of the table, and the twelve of the WebP rule after them.
inline constexpr std::size_t kRecognitionBytes = 12;

// The format named by the first 8 bytes (for WebP, the first 12), or nothing
// when fewer than 8 bytes are given or no rule matches.
std::optional<PictureFormat> recognizeFormat(Bytes bytes);

// Recognises and decodes; nothing for empty, unrecognised or undecodable bytes.
std::optional<DecodedPicture> decodePicture(Bytes bytes);

} // namespace pictures
