// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/apng.h"
#include "card_window/pictures/frame_source.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace pictures {

// Plays an animated PNG that keeps its file's bytes, decoding each frame as
// it is due, onto one opaque canvas of its size, looping for ever. The canvas
// starts as the box's background colour on every loop, as a web page shows
// an animation that starts transparent; a frame is put in its rectangle,
// replacing what lies there or blended onto it, and its rectangle is then
// cleared to the background or put back as it was, as its dispose operation
// says. Frames that replace, or cannot hold alpha, are decoded straight into
// the canvas; only frames that blend alpha need a buffer of their own.
class ApngPlayer : public AnimationPlayer {
public:
    // Null when the canvas or the buffers cannot be had.
    static std::unique_ptr<ApngPlayer> create(std::shared_ptr<const ApngAnimation> animation, std::uint32_t background);

    std::unique_ptr<FrameSource> playFromStart() const override;

private:
    ApngPlayer(std::shared_ptr<const ApngAnimation> animation, Image canvas, std::uint32_t background);

    // Disposes of the previous frame and draws this one; the whole canvas
    // for the first frame, else the rectangles of both.
    PixelRect compose(int index) override;
    int frameDelayMs(int index) const override;

    void fill(const PixelRect &area, std::uint32_t colour);
    // Copies the canvas's rectangle area to or from m_saved.
    void save(const PixelRect &area);
    void restore(const PixelRect &area);
    // Decodes the frame and puts it on the canvas.
    void draw(const ApngFrame &frame);
    bool blendsAlpha(const ApngFrame &frame) const { return frame.blendOver && m_animation->mayHaveAlpha; }

    std::shared_ptr<const ApngAnimation> m_animation;
    // The frame being drawn, as a PNG of its own, and decoded when it blends
    // alpha: room for the largest such frame, empty when none does.
    std::vector<std::uint8_t> m_framePng;
    std::vector<std::uint32_t> m_framePixels;
    // What lay under a frame disposed to the previous state.
    std::vector<std::uint32_t> m_saved;
};

} // namespace pictures
