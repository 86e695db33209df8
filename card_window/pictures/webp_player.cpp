#include "webp_player.h"

#include <webp/demux.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace pictures {

void WebpPlayer::DecoderDeleter::operator()(WebPAnimDecoder *decoder) const
{
    WebPAnimDecoderDelete(decoder);
}

std::optional<WebpPlayer> WebpPlayer::create(std::shared_ptr<const WebpAnimation> animation, std::uint32_t background)
{
    if (!animation || animation->frames.empty())
        return std::nullopt;
    auto canvas = allocateImage(animation->canvasWidth, animation->canvasHeight, background | 0xff000000u);
    if (!canvas)
        return std::nullopt;
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return std::nullopt;
    // Blue, green, red, alpha bytes: the 0xAARRGGBB word on a little-endian
    // machine (libwebp's animation decoder offers no ARGB order).
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData data{animation->bytes.data(), animation->bytes.size()};
    std::unique_ptr<WebPAnimDecoder, DecoderDeleter> decoder(WebPAnimDecoderNew(&data, &options));
    if (!decoder)
        return std::nullopt;
    return WebpPlayer(std::move(animation), std::move(decoder), std::move(*canvas), background);
}

WebpPlayer::WebpPlayer(std::shared_ptr<const WebpAnimation> animation,
                       std::unique_ptr<WebPAnimDecoder, DecoderDeleter> decoder, Image canvas, std::uint32_t background)
    : m_animation(std::move(animation)), m_decoder(std::move(decoder)), m_canvas(std::move(canvas)),
      m_background(background | 0xff000000u)
{
}

int WebpPlayer::advance()
{
    const int shown = m_next;
    if (shown == 0)
        WebPAnimDecoderReset(m_decoder.get());
    std::uint8_t *composed = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(m_decoder.get(), &composed, &timestamp)) {
        m_next = 0;
        return shown;
    }
    // A frame changes its own rectangle and, when the one before it was
    // cleared, that one's; the first frame starts from a cleared canvas.
    if (shown == 0) {
        copyArea(composed, 0, 0, m_canvas.width, m_canvas.height);
    } else {
        const WebpFrame &frame = m_animation->frames[std::size_t(shown)];
        const WebpFrame &previous = m_animation->frames[std::size_t(shown) - 1];
        int left = frame.left;
        int top = frame.top;
        int right = frame.left + frame.width;
        int bottom = frame.top + frame.height;
        if (previous.disposeToBackground) {
            left = std::min(left, previous.left);
            top = std::min(top, previous.top);
            right = std::max(right, previous.left + previous.width);
            bottom = std::max(bottom, previous.top + previous.height);
        }
        copyArea(composed, left, top, right, bottom);
    }
    m_next = (shown + 1) % int(m_animation->frames.size());
    return shown;
}

void WebpPlayer::copyArea(const std::uint8_t *composed, int left, int top, int right, int bottom)
{
    // The demuxer keeps every frame inside the canvas; this only makes sure.
    left = std::clamp(left, 0, m_canvas.width);
    right = std::clamp(right, left, m_canvas.width);
    top = std::clamp(top, 0, m_canvas.height);
    bottom = std::clamp(bottom, top, m_canvas.height);
    const std::size_t width = std::size_t(right - left);
    for (int y = top; y < bottom; ++y) {
        const std::size_t start = std::size_t(y) * std::size_t(m_canvas.width) + std::size_t(left);
        const std::uint8_t *source = composed + 4 * start;
        std::uint32_t *target = m_canvas.pixels.data() + start;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(target, source, width * 4);
        } else {
            for (std::size_t x = 0; x < width; ++x, source += 4)
                target[x] = std::uint32_t(source[3]) << 24 | std::uint32_t(source[2]) << 16
                    | std::uint32_t(source[1]) << 8 | source[0];
        }
        for (std::size_t x = 0; x < width; ++x) {
            if (target[x] >> 24 != 0xff)
                target[x] = blendOverBackground(target[x], m_background);
        }
    }
}

int WebpPlayer::delayMs(int frame) const
{
    const int duration = m_animation->frames[std::size_t(frame)].duration;
    return duration > 0 ? duration : kDefaultFrameDelayMs;
}

} // namespace pictures
