// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/gif_player.h"

#include <algorithm>
#include <new>

// Quirks, where playing parts from the common reading of the format on purpose:
// - The canvas starts filled with the picture box's background colour, not
//   transparent, and is not cleared when the animation starts over.
// - Disposal 2 puts back what was under the frame, exactly like disposal 3;
//   neither fills with a background colour.
// - Transparency is decided by colour: with the flag set, every index whose
//   colour equals that of the transparent index is left undrawn.
// - Looping is endless: the loop count of the file plays no part.
// - A delay of 0, or none at all, is 50 ms.

namespace pictures {

namespace {

// A frame whose delay is 0, or not given, stays this long.
constexpr int kMissingDelayMs = 50;

} // namespace

int gifFrameDelayMs(const GifFrame &frame)
{
    return frame.delay > 0 ? frame.delay * 10 : kMissingDelayMs;
}

std::unique_ptr<GifPlayer> GifPlayer::create(std::shared_ptr<const GifAnimation> animation, std::uint32_t background)
{
    if (!animation || animation->frames.empty())
        return nullptr;
    // Every colour a frame draws is opaque, and what no frame draws shows the
    // background: the canvas starts as the background and stays opaque.
    auto canvas = allocateImage(animation->screenWidth, animation->screenHeight, background | 0xff000000u);
    if (!canvas)
        return nullptr;
    std::unique_ptr<GifPlayer> player(new (std::nothrow) GifPlayer(std::move(animation), std::move(*canvas), background));
    if (!player)
        return nullptr;
    // The restore buffer is had once, so playing never allocates.
    std::size_t largestSaved = 0;
    for (const GifFrame &frame : player->m_animation->frames) {
        if (frame.disposal == 2 || frame.disposal == 3) {
            const PixelRect area = player->visibleArea(frame);
            largestSaved = std::max(largestSaved, std::size_t(area.width) * std::size_t(area.height));
        }
    }
    try {
        player->m_saved.reserve(largestSaved);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    return player;
}

GifPlayer::GifPlayer(std::shared_ptr<const GifAnimation> animation, Image canvas, std::uint32_t background)
    : AnimationPlayer(std::move(canvas), background, int(animation->frames.size())), m_animation(std::move(animation))
{
}

std::unique_ptr<FrameSource> GifPlayer::playFromStart() const
{
    return create(m_animation, m_background);
}

PixelRect GifPlayer::visibleArea(const GifFrame &frame) const
{
    return frame.area.intersected({0, 0, m_canvas.width, m_canvas.height});
}

PixelRect GifPlayer::compose(int index)
{
    const GifFrame &frame = m_animation->frames[std::size_t(index)];
    const auto row = [this](int left, int y) {
        return m_canvas.pixels.begin() + std::ptrdiff_t(std::size_t(y) * std::size_t(m_canvas.width) + std::size_t(left));
    };

    PixelRect changed;
    if (m_savedArea) {
        const PixelRect &area = *m_savedArea;
        changed = area;
        for (int y = 0; y < area.height; ++y) {
            const auto source = m_saved.begin() + std::ptrdiff_t(y) * area.width;
            std::copy(source, source + area.width, row(area.left, area.top + y));
        }
        m_savedArea.reset();
    }
    const PixelRect area = visibleArea(frame);
    changed = changed.united(area);
    if (frame.disposal == 2 || frame.disposal == 3) {
        m_saved.resize(std::size_t(area.width) * std::size_t(area.height)); // within the reserve
        for (int y = 0; y < area.height; ++y) {
            const auto source = row(area.left, area.top + y);
            std::copy(source, source + area.width, m_saved.begin() + std::ptrdiff_t(y) * area.width);
        }
        m_savedArea = area;
    }
    const auto &bytes = m_animation->bytes;
    drawGifFrame(m_canvas, *m_animation, {bytes.data(), bytes.size()}, frame, GifTransparency::ByColour);
    return changed;
}

int GifPlayer::frameDelayMs(int index) const
{
    return gifFrameDelayMs(m_animation->frames[std::size_t(index)]);
}

} // namespace pictures
