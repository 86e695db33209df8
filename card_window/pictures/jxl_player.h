// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/frame_source.h"
#include "card_window/pictures/jxl.h"

#include <cstdint>
#include <memory>

namespace pictures {

// Plays an animated JPEG XL onto one opaque canvas of its size, looping for
// ever: libjxl composes each frame whole, which is put over the box's
// background; the first frame of each loop decodes from the file's start.
class JxlPlayer : public AnimationPlayer {
public:
    // Null when the canvas or the decoder cannot be had.
    static std::unique_ptr<JxlPlayer> create(std::shared_ptr<const JxlAnimation> animation, std::uint32_t background);

    std::unique_ptr<FrameSource> playFromStart() const override;

private:
    JxlPlayer(std::shared_ptr<const JxlAnimation> animation, Image canvas, std::uint32_t background,
              std::unique_ptr<JxlFrameDecoder> decoder);

    // The whole canvas: every frame is composed whole.
    PixelRect compose(int index) override;
    // The frame's duration, as playedDurationMs plays it.
    int frameDelayMs(int index) const override;

    std::shared_ptr<const JxlAnimation> m_animation;
    std::unique_ptr<JxlFrameDecoder> m_decoder;
};

} // namespace pictures
