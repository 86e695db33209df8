#include "webp_player.h"

#include <webp/demux.h>

#include <bit>
#include <cstring>

namespace pictures {

void WebpPlayer::DecoderDeleter::operator()(WebPAnimDecoder *decoder) const
{
    WebPAnimDecoderDelete(decoder);
}

std::optional<WebpPlayer> WebpPlayer::create(std::shared_ptr<const WebpAnimation> animation, std::uint32_t background)
{
    if (!animation || animation->durations.empty())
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
    std::uint8_t *frame = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(m_decoder.get(), &frame, &timestamp)) {
        m_next = 0;
        return shown;
    }
    std::vector<std::uint32_t> &pixels = m_canvas.pixels;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(pixels.data(), frame, pixels.size() * 4);
    } else {
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            const std::uint8_t *bgra = frame + 4 * i;
            pixels[i] = std::uint32_t(bgra[3]) << 24 | std::uint32_t(bgra[2]) << 16 | std::uint32_t(bgra[1]) << 8
                | bgra[0];
        }
    }
    for (std::uint32_t &pixel : pixels) {
        if (pixel >> 24 != 0xff)
            pixel = blendOverBackground(pixel, m_background);
    }
    m_next = (shown + 1) % int(m_animation->durations.size());
    return shown;
}

int WebpPlayer::delayMs(int frame) const
{
    const int duration = m_animation->durations[std::size_t(frame)];
    return duration > 0 ? duration : kDefaultFrameDelayMs;
}

} // namespace pictures
