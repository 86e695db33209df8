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

// How long a frame stays, in milliseconds.
int gifFrameDelayMs(const GifFrame &frame);

// Plays a GIF that keeps its file's bytes, decoding each frame as it is due.
class GifPlayer : public AnimationPlayer {
public:
    // Null when the canvas or the restore buffer cannot be had.
    static std::unique_ptr<GifPlayer> create(std::shared_ptr<const GifAnimation> animation, std::uint32_t background);

    std::unique_ptr<FrameSource> playFromStart() const override;

private:
    GifPlayer(std::shared_ptr<const GifAnimation> animation, Image canvas, std::uint32_t background);

    // Restores under the previous frame, remembers under this one, draws it;
    // the restored area and the frame's.
    PixelRect compose(int index) override;
    int frameDelayMs(int index) const override;
    PixelRect visibleArea(const GifFrame &frame) const;

    std::shared_ptr<const GifAnimation> m_animation;
    // What lay under the previous frame, while its disposal asks for it back.
    std::vector<std::uint32_t> m_saved;
    std::optional<PixelRect> m_savedArea;
};

} // namespace pictures
