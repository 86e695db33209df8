// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/frame_source.h"
#include "card_window/pictures/gif.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pictures {

enum class GifTransparency {
    Ignored,  // the whole decoded part of the frame is copied (still pictures)
    ByColour, // pixels of the transparent index's colour are left alone
};

// Draws the decoded pixels of frame at its position on canvas, clipped to it.
void drawGifFrame(Image &canvas, const GifAnimation &gif, const GifFrame &frame, GifTransparency transparency);

// How long a frame stays: its delay, or 50 ms when that is 0 or absent.
int gifFrameDelayMs(const GifFrame &frame);

// Composes the frames of an animation one after the other onto a canvas of
// the logical screen size, looping for ever.
class GifPlayer : public FrameSource {
public:
    // Null when the canvas or the restore buffer cannot be had.
    static std::unique_ptr<GifPlayer> create(std::shared_ptr<const GifAnimation> animation, std::uint32_t background);

    // Composes the next frame (restoring under the previous one, remembering
    // under this one, drawing it) and returns its index.
    int advance() override;
    const Image &canvas() const override { return m_canvas; }
    // The restored area of the previous frame and the area of this one.
    PixelRect changedRect() const override { return m_changed; }
    int delayMs() const override;
    std::unique_ptr<FrameSource> playFromStart() const override;

private:
    GifPlayer(std::shared_ptr<const GifAnimation> animation, Image canvas, std::uint32_t background);

    PixelRect visibleArea(const GifFrame &frame) const;

    std::shared_ptr<const GifAnimation> m_animation;
    Image m_canvas;
    std::uint32_t m_background;
    int m_next = 0;
    int m_shown = -1;
    PixelRect m_changed;
    // What lay under the previous frame, while its disposal asks for it back.
    std::vector<std::uint32_t> m_saved;
    std::optional<PixelRect> m_savedArea;
};

} // namespace pictures
