#include "card_window/pictures/webp.h"

#include "card_window/pictures/size_caps.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <bit>
#include <new>

// Decisions where libwebp leaves room, each on purpose:
// - Data shorter than the RIFF header's size is cut short and gives no
//   picture, even where the cut only takes padding: a whole file is the
//   one that was written.
// - A file with the animation flag is played, even with a single frame.
// - An animation is checked when it is set (the container whole, every
//   frame's bitstream header valid, the canvas within the caps), not decoded:
//   libwebp composes each frame while it plays. A frame whose data turns out
//   to be corrupt then is handled by the player.
// - libwebp prints nothing; its errors are status codes.

namespace pictures {

namespace {

// libwebp writes each pixel of these orders as the 0xAARRGGBB word of Image.
constexpr WEBP_CSP_MODE kWordMode = std::endian::native == std::endian::little ? MODE_BGRA : MODE_ARGB;

constexpr std::size_t kRiffHeaderSize = 8;

bool holdsWholeRiff(Bytes bytes)
{
    if (bytes.size() < 12)
        return false;
    const std::uint64_t riffSize = std::uint64_t(bytes[4]) | std::uint64_t(bytes[5]) << 8
        | std::uint64_t(bytes[6]) << 16 | std::uint64_t(bytes[7]) << 24;
    return riffSize + kRiffHeaderSize <= bytes.size();
}

std::optional<Image> decodeStill(Bytes bytes, const WebPBitstreamFeatures &features)
{
    auto image = allocateImage(features.width, features.height);
    if (!image)
        return std::nullopt;
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return std::nullopt;
    config.output.colorspace = kWordMode;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = reinterpret_cast<std::uint8_t *>(image->pixels.data());
    config.output.u.RGBA.stride = features.width * 4;
    config.output.u.RGBA.size = image->pixels.size() * 4;
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    WebPFreeDecBuffer(&config.output);
    if (status != VP8_STATUS_OK)
        return std::nullopt;
    return image;
}

std::shared_ptr<const WebpAnimation> readAnimation(Bytes bytes)
{
    const WebPData data{bytes.data(), bytes.size()};
    const std::unique_ptr<WebPDemuxer, decltype(&WebPDemuxDelete)> demuxer(WebPDemux(&data), WebPDemuxDelete);
    if (!demuxer)
        return nullptr;
    auto animation = std::make_shared<WebpAnimation>();
    animation->canvasWidth = int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_WIDTH));
    animation->canvasHeight = int(WebPDemuxGetI(demuxer.get(), WEBP_FF_CANVAS_HEIGHT));
    const std::uint32_t frameCount = WebPDemuxGetI(demuxer.get(), WEBP_FF_FRAME_COUNT);
    if (!fitsSizeCaps(animation->canvasWidth, animation->canvasHeight) || frameCount == 0)
        return nullptr;
    try {
        animation->frames.reserve(frameCount);
        WebPIterator frame;
        if (!WebPDemuxGetFrame(demuxer.get(), 1, &frame))
            return nullptr;
        bool valid = true;
        do {
            WebPBitstreamFeatures features;
            valid = frame.complete
                && WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) == VP8_STATUS_OK;
            animation->frames.push_back({frame.x_offset, frame.y_offset, frame.width, frame.height, frame.duration,
                                         frame.dispose_method == WEBP_MUX_DISPOSE_BACKGROUND});
        } while (valid && WebPDemuxNextFrame(&frame));
        WebPDemuxReleaseIterator(&frame);
        if (!valid)
            return nullptr;
        animation->bytes.assign(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    return animation;
}

} // namespace

std::optional<WebpPicture> decodeWebp(Bytes bytes)
{
    if (!holdsWholeRiff(bytes))
        return std::nullopt;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data(), bytes.size(), &features) != VP8_STATUS_OK)
        return std::nullopt;
    if (features.has_animation) {
        auto animation = readAnimation(bytes);
        if (!animation)
            return std::nullopt;
        return WebpPicture{{}, std::move(animation)};
    }
    if (!fitsSizeCaps(features.width, features.height))
        return std::nullopt;
    auto still = decodeStill(bytes, features);
    if (!still)
        return std::nullopt;
    return WebpPicture{std::move(*still), nullptr};
}

} // namespace pictures
