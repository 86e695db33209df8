// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/webp.h"

#include "card_window/pictures/decoders.h"
#include "card_window/pictures/size_caps.h"
#include "card_window/pictures/webp_player.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <bit>
#include <cstring>
#include <new>

// Decisions where libwebp leaves room, each on purpose:
// - Data shorter than the RIFF header's size is cut short and gives no
//   picture, even where the cut only takes padding: a whole file is the
//   one that was written.
// - A file with the animation flag is played, even with a single frame.
// - An animation is checked when it is set (the container whole, every
//   frame's bitstream header valid and its rectangle, of the bitstream's
//   size, inside the canvas, the canvas within the caps), not decoded: the player decodes each frame while
//   it plays. A frame whose data turns out to be corrupt then is handled by
//   the player.
// - libwebp prints nothing; its errors are status codes.

namespace pictures {

namespace {

// libwebp writes each pixel of these orders as the 0xAARRGGBB word of Image.
constexpr WEBP_CSP_MODE kWordMode = std::endian::native == std::endian::little ? MODE_BGRA : MODE_ARGB;

constexpr std::size_t kRiffHeaderSize = 8;

// "RIFF", the size of what follows it, "WEBP": libwebp reads no further.
FileEnd webpEnd(Bytes prefix)
{
    ByteReader reader(prefix);
    reader.skip(4);
    const std::uint32_t riffSize = reader.u32();
    if (!reader.ok())
        return fileEndNeeds(std::int64_t(kRiffHeaderSize));
    return fileEndsAt(std::int64_t(kRiffHeaderSize) + riffSize);
}

bool isWebp(Bytes first)
{
    return first.size() >= 12 && std::memcmp(first.data(), "RIFF", 4) == 0 && std::memcmp(first.data() + 8, "WEBP", 4) == 0;
}

// Decodes a bitstream of width x height into the words at target, rows
// stride words apart. libwebp refuses a bitstream larger than that room.
bool decodeInto(Bytes bytes, int width, int height, std::uint32_t *target, std::size_t stride)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    config.output.colorspace = kWordMode;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t *>(target);
    config.output.u.RGBA.stride = int(stride * 4);
    config.output.u.RGBA.size = (stride * std::size_t(height - 1) + std::size_t(width)) * 4;
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    WebPFreeDecBuffer(&config.output);
    return status == VP8_STATUS_OK;
}

Result<Image> decodeStill(Bytes bytes, const WebPBitstreamFeatures &features)
{
    auto image = allocateImage(features.width, features.height);
    if (!image)
        return image;
    if (!decodeInto(bytes, image->width, image->height, image->pixels.data(), std::size_t(image->width)))
        return Refusal::NotAPicture;
    return image;
}

// A frame as the demuxer finds it, or nothing when its data is not whole, its
// bitstream header is invalid or its rectangle does not lie inside the canvas.
std::optional<WebpFrame> readFrame(const WebPIterator &iterator, Bytes bytes, const WebpAnimation &animation)
{
    WebPBitstreamFeatures features;
    if (!iterator.complete
        || WebPGetFeatures(iterator.fragment.bytes, iterator.fragment.size, &features) != VP8_STATUS_OK)
        return std::nullopt;
    WebpFrame frame;
    frame.offset = std::size_t(iterator.fragment.bytes - bytes.data());
    frame.size = iterator.fragment.size;
    frame.area = {iterator.x_offset, iterator.y_offset, features.width, features.height};
    if (features.width != iterator.width || features.height != iterator.height || frame.area.isEmpty()
        || frame.area.left < 0 || frame.area.left + frame.area.width > animation.canvasWidth
        || frame.area.top < 0 || frame.area.top + frame.area.height > animation.canvasHeight)
        return std::nullopt;
    frame.duration = iterator.duration;
    frame.hasAlpha = features.has_alpha != 0;
    frame.blend = iterator.blend_method == WEBP_MUX_BLEND;
    frame.disposeToBackground = iterator.dispose_method == WEBP_MUX_DISPOSE_BACKGROUND;
    return frame;
}

Result<std::shared_ptr<const WebpAnimation>> readAnimation(Bytes bytes)
{
    const WebPData data{bytes.data(), bytes.size()};
    const std::unique_ptr<WebPDemuxer, decltype(&WebPDemuxDelete)> demuxer(WebPDemux(&data), WebPDemuxDelete);
    if (!demuxer)
        return Refusal::NotAPicture;
    auto animation = std::make_shared<WebpAnimation>();
    animation->canvasWidth = int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH));
    animation->canvasHeight = int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT));
    const std::uint32_t frameCount = WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT);
    if (const auto refusal = sizeRefusal(animation->canvasWidth, animation->canvasHeight))
        return *refusal;
    if (frameCount == 0)
        return Refusal::NotAPicture;
    try {
        animation->frames.reserve(frameCount);
        WebPIterator iterator;
        if (!WebPDemuxGetFrame(demuxer.get(), 1, &iterator))
            return Refusal::NotAPicture;
        bool valid = true;
        do {
            const auto frame = readFrame(iterator, bytes, *animation);
            valid = frame.has_value();
            if (valid)
                animation->frames.push_back(*frame);
        } while (valid && WebPDemuxNextFrame(&iterator));
        WebPDemuxReleaseIterator(&iterator);
        if (!valid)
            return Refusal::NotAPicture;
        animation->bytes.assign(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc &) {
        return Refusal::TooLarge;
    }
    return std::shared_ptr<const WebpAnimation>(std::move(animation));
}

} // namespace

bool decodeWebpFrame(const WebpAnimation &animation, const WebpFrame &frame, std::uint32_t *target,
                     std::size_t stride)
{
    return decodeInto({animation.bytes.data() + frame.offset, frame.size}, frame.area.width, frame.area.height,
                      target, stride);
}

Result<std::shared_ptr<const WebpAnimation>> readWebpAnimation(Bytes bytes)
{
    return readAnimation(bytes);
}

namespace {

// Whether the bytes hold what the RIFF size says, which is all libwebp reads:
// bytes that stop before are left to the caller, which tells them cut short.
bool holdsWholeRiff(Bytes bytes, WebPBitstreamFeatures &features)
{
    const FileEnd end = webpEnd(bytes);
    return end.end && *end.end <= std::int64_t(bytes.size())
        && WebPGetFeatures(bytes.data(), bytes.size(), &features) == VP8_STATUS_OK;
}

} // namespace

Result<Image> decodeWebp(Bytes bytes)
{
    WebPBitstreamFeatures features;
    if (!holdsWholeRiff(bytes, features) || features.has_animation)
        return Refusal::NotAPicture;
    return decodeStill(bytes, features);
}

namespace {

Result<DecodedPicture> decode(Bytes bytes, const DrawingTarget &target)
{
    WebPBitstreamFeatures features;
    if (!holdsWholeRiff(bytes, features))
        return Refusal::NotAPicture;
    if (!features.has_animation)
        return stillPicture(decodeStill(bytes, features));
    auto animation = readAnimation(bytes);
    if (!animation)
        return animation.refusal();
    auto player = WebpPlayer::create(std::move(*animation), target.background);
    if (!player)
        return Refusal::TooLarge;
    return DecodedPicture{PictureFormat::Webp, {}, std::move(player)};
}

} // namespace

const Codec kWebpCodec{PictureFormat::Webp, isWebp, webpEnd, Compositing::Blend, decode};

} // namespace pictures
