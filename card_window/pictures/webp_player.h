#pragma once

#include "card_window/pictures/frame_source.h"
#include "card_window/pictures/webp.h"

#include <cstdint>
#include <memory>

struct WebPAnimDecoder;

namespace pictures {

// Plays an animated WebP onto an opaque canvas of its size, looping for
// ever: libwebp composes each frame (offsets, blending, disposal), and the
// result is blended over the box's background colour as a PNG is. Not
// thread-safe: the owner guards the canvas.
class WebpPlayer : public FrameSource {
public:
    // Null when libwebp or the canvas cannot be had.
    static std::unique_ptr<WebpPlayer> create(std::shared_ptr<const WebpAnimation> animation, std::uint32_t background);

    // Composes the next frame onto the canvas and returns its index. A frame
    // whose data is corrupt changes nothing, and the animation starts over
    // after it.
    int advance() override;
    const Image &canvas() const override { return m_canvas; }
    // The frame's own rectangle and, when the one before it was cleared,
    // that one's; the whole canvas for the first frame.
    PixelRect changedRect() const override { return m_changed; }
    // The frame's duration, or 50 ms when that is 0.
    int delayMs() const override;

    const WebpAnimation &animation() const { return *m_animation; }

private:
    struct DecoderDeleter {
        void operator()(WebPAnimDecoder *decoder) const;
    };
    using Decoder = std::unique_ptr<WebPAnimDecoder, DecoderDeleter>;

    WebpPlayer(std::shared_ptr<const WebpAnimation> animation, Decoder decoder, Image canvas, std::uint32_t background);

    // Copies an area of libwebp's canvas, blended over the background.
    void copyArea(const std::uint8_t *composed, const PixelRect &area);

    std::shared_ptr<const WebpAnimation> m_animation;
    Decoder m_decoder;
    Image m_canvas;
    std::uint32_t m_background;
    int m_next = 0;
    int m_shown = -1;
    PixelRect m_changed;
};

} // namespace pictures
