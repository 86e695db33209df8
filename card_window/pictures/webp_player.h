// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/frame_source.h"
#include "card_window/pictures/webp.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pictures {

// Plays an animated WebP onto one opaque canvas of its size, looping for
// ever: each frame is decoded on its own and put in its rectangle, blended
// onto what lies beneath or replacing it, and the rectangle of a frame
// disposed to the background is cleared to the box's background colour
// before the next. Frames that replace or have no alpha are decoded straight
// into the canvas; only frames that blend alpha need a buffer of their own.
// Plays an animated WebP that keeps its file's bytes, decoding each frame as
// it is due.
class WebpPlayer : public AnimationPlayer {
public:
    // Null when the canvas or the frame buffer cannot be had.
    static std::unique_ptr<WebpPlayer> create(std::shared_ptr<const WebpAnimation> animation, std::uint32_t background);

    std::unique_ptr<FrameSource> playFromStart() const override;

private:
    WebpPlayer(std::shared_ptr<const WebpAnimation> animation, Image canvas, std::uint32_t background);

    // The frame's own rectangle and, when the one before it was cleared,
    // that one's; the whole canvas for the first frame.
    PixelRect compose(int index) override;
    // The frame's duration, as playedDurationMs plays it.
    int frameDelayMs(int index) const override;

    void fill(const PixelRect &area, std::uint32_t colour);
    // Decodes the frame into its rectangle of the canvas and puts it over the
    // background there.
    void replaceWith(const WebpFrame &frame);
    // Decodes the frame into the frame buffer and blends it onto the canvas;
    // corrupt data draws nothing.
    void blendOnto(const WebpFrame &frame);

    std::shared_ptr<const WebpAnimation> m_animation;
    // Room for the largest frame that blends alpha; empty when none does.
    std::vector<std::uint32_t> m_frameBuffer;
};

} // namespace pictures
