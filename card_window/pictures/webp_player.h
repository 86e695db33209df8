#pragma once

#include "webp.h"

#include <cstdint>
#include <memory>
#include <optional>

struct WebPAnimDecoder;

namespace pictures {

// Plays an animated WebP onto an opaque canvas of its size, looping for
// ever: libwebp composes each frame (offsets, blending, disposal), and the
// result is blended over the box's background colour as a PNG is. Not
// thread-safe: the owner guards the canvas.
class WebpPlayer {
public:
    // Nothing when libwebp or the canvas cannot be had.
    static std::optional<WebpPlayer> create(std::shared_ptr<const WebpAnimation> animation, std::uint32_t background);

    // Composes the next frame onto the canvas and returns its index. A frame
    // whose data is corrupt leaves the canvas as it was, and the animation
    // starts over after it.
    int advance();

    const WebpAnimation &animation() const { return *m_animation; }
    const Image &canvas() const { return m_canvas; }
    // How long a frame stays: its duration, or 50 ms when that is 0.
    int delayMs(int frame) const;

private:
    struct DecoderDeleter {
        void operator()(WebPAnimDecoder *decoder) const;
    };

    WebpPlayer(std::shared_ptr<const WebpAnimation> animation, std::unique_ptr<WebPAnimDecoder, DecoderDeleter> decoder,
               Image canvas, std::uint32_t background);

    // Copies the rows left..right of top..bottom from libwebp's canvas,
    // blended over the background.
    void copyArea(const std::uint8_t *composed, int left, int top, int right, int bottom);

    std::shared_ptr<const WebpAnimation> m_animation;
    std::unique_ptr<WebPAnimDecoder, DecoderDeleter> m_decoder;
    Image m_canvas;
    std::uint32_t m_background;
    int m_next = 0;
};

} // namespace pictures
