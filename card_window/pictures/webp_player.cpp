#include "card_window/pictures/webp_player.h"

#include <webp/demux.h>

#include <bit>
#include <cstring>

namespace pictures {

void WebpPlayer::DecoderDeleter::operator()(WebPAnimDecoder *decoder) const
{
    WebPAnimDecoderDelete(decoder);
}

std::unique_ptr<WebpPlayer> WebpPlayer::create(std::shared_ptr<const WebpAnimation> animation, std::uint32_t background)
{
    if (!animation || animation->frames.empty())
        return nullptr;
    auto canvas = allocateImage(animation->canvasWidth, animation->canvasHeight, background | 0xff000000u);
    if (!canvas)
        return nullptr;
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options))
        return nullptr;
    // Blue, green, red, alpha bytes: the 0xAARRGGBB word on a little-endian
    // machine (libwebp's animation decoder offers no ARGB order).
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData data{animation->bytes.data(), animation->bytes.size()};
    Decoder decoder(WebPAnimDecoderNew(&data, &options));
    if (!decoder)
        return nullptr;
    return std::unique_ptr<WebpPlayer>(
        new WebpPlayer(std::move(animation), std::move(decoder), std::move(*canvas), background));
}

WebpPlayer::WebpPlayer(std::shared_ptr<const WebpAnimation> animation, Decoder decoder, Image canvas,
                       std::uint32_t background)
    : m_animation(std::move(animation)), m_decoder(std::move(decoder)), m_canvas(std::move(canvas)),
      m_background(background | 0xff000000u)
{
}

int WebpPlayer::advance()
{
    const int shown = m_next;
    m_shown = shown;
    m_changed = {};
    if (shown == 0)
        WebPAnimDecoderReset(m_decoder.get());
    std::uint8_t *composed = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(m_decoder.get(), &composed, &timestamp)) {
        m_next = 0;
        return shown;
    }
    const PixelRect whole{0, 0, m_canvas.width, m_canvas.height};
    if (shown == 0) {
        m_changed = whole;
    } else {
        const WebpFrame &frame = m_animation->frames[std::size_t(shown)];
        const WebpFrame &previous = m_animation->frames[std::size_t(shown) - 1];
        m_changed = PixelRect{frame.left, frame.top, frame.width, frame.height};
        if (previous.disposeToBackground)
            m_changed = m_changed.united({previous.left, previous.top, previous.width, previous.height});
        // The demuxer keeps every frame inside the canvas; this only makes sure.
        m_changed = m_changed.intersected(whole);
    }
    copyArea(composed, m_changed);
    m_next = (shown + 1) % int(m_animation->frames.size());
    return shown;
}

void WebpPlayer::copyArea(const std::uint8_t *composed, const PixelRect &area)
{
    const std::size_t width = std::size_t(area.width);
    for (int y = area.top; y < area.top + area.height; ++y) {
        const std::size_t start = std::size_t(y) * std::size_t(m_canvas.width) + std::size_t(area.left);
        const std::uint8_t *source = composed + 4 * start;
        std::uint32_t *target = m_canvas.pixels.data() + start;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(target, source, width * 4);
        } else {
            for (std::size_t x = 0; x < width; ++x, source += 4)
                target[x] = std::uint32_t(source[3]) << 24 | std::uint32_t(source[2]) << 16
                    | std::uint32_t(source[1]) << 8 | source[0];
        }
        composeOver({target, width}, Compositing::Blend, m_background);
    }
}

int WebpPlayer::delayMs() const
{
    if (m_shown < 0)
        return 0;
    const int duration = m_animation->frames[std::size_t(m_shown)].duration;
    return duration > 0 ? duration : kDefaultFrameDelayMs;
}

} // namespace pictures
