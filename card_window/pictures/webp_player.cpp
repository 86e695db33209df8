// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/webp_player.h"

#include <algorithm>
#include <new>

// Where composing parts from libwebp's own animation decoder, on purpose:
// - The canvas is opaque from the start: transparency is put over the box's
//   background colour as each frame is drawn, and disposing to the
//   background fills with that colour. Where a frame blends onto pixels that
//   were themselves blended, the two blends are rounded one after the other,
//   so a channel may differ from libwebp's composition by 1.
// - The first frame starts from a canvas of the background colour, on every
//   loop; the loop count plays no part.
// - A frame whose bitstream says it has no alpha is drawn opaque, whatever
//   alpha its pixels carry.
// - A frame whose data turns out to be corrupt: one that blends alpha draws
//   nothing; any other keeps the rows decoded before the fault. The frame
//   before it is disposed of all the same, and playing goes on with the
//   next frame.

namespace pictures {

std::unique_ptr<WebpPlayer> WebpPlayer::create(std::shared_ptr<const WebpAnimation> animation, std::uint32_t background)
{
    if (!animation || animation->frames.empty())
        return nullptr;
    background |= 0xff000000u;
    auto canvas = allocateImage(animation->canvasWidth, animation->canvasHeight, background);
    if (!canvas)
        return nullptr;
    std::size_t largestBlended = 0;
    for (const WebpFrame &frame : animation->frames) {
        if (frame.blend && frame.hasAlpha)
            largestBlended = std::max(largestBlended, std::size_t(frame.area.width) * std::size_t(frame.area.height));
    }
    std::unique_ptr<WebpPlayer> player(new (std::nothrow) WebpPlayer(std::move(animation), std::move(*canvas), background));
    if (!player)
        return nullptr;
    try {
        player->m_frameBuffer.resize(largestBlended);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    return player;
}

WebpPlayer::WebpPlayer(std::shared_ptr<const WebpAnimation> animation, Image canvas, std::uint32_t background)
    : AnimationPlayer(std::move(canvas), background, int(animation->frames.size())), m_animation(std::move(animation))
{
}

std::unique_ptr<FrameSource> WebpPlayer::playFromStart() const
{
    return create(m_animation, m_background);
}

PixelRect WebpPlayer::compose(int index)
{
    const auto &frames = m_animation->frames;
    const WebpFrame &frame = frames[std::size_t(index)];
    PixelRect changed = frame.area;
    if (index == 0) {
        changed = {0, 0, m_canvas.width, m_canvas.height};
        fill(changed, m_background);
    } else if (const WebpFrame &previous = frames[std::size_t(index) - 1]; previous.disposeToBackground) {
        fill(previous.area, m_background);
        changed = changed.united(previous.area);
    }
    if (frame.blend && frame.hasAlpha)
        blendOnto(frame);
    else
        replaceWith(frame);
    return changed;
}

void WebpPlayer::fill(const PixelRect &area, std::uint32_t colour)
{
    for (int y = area.top; y < area.top + area.height; ++y) {
        const auto row = m_canvas.pixels.begin() + std::ptrdiff_t(y) * m_canvas.width + area.left;
        std::fill(row, row + area.width, colour);
    }
}

void WebpPlayer::replaceWith(const WebpFrame &frame)
{
    const PixelRect &area = frame.area;
    std::uint32_t *origin = m_canvas.pixels.data() + std::size_t(area.top) * std::size_t(m_canvas.width)
        + std::size_t(area.left);
    // Rows not decoded keep the canvas's opaque pixels, which either rule
    // leaves as they are.
    (void)decodeWebpFrame(*m_animation, frame, origin, std::size_t(m_canvas.width));
    const Compositing compositing = frame.hasAlpha ? Compositing::Blend : Compositing::Opaque;
    for (int y = 0; y < area.height; ++y)
        composeOver({origin + std::size_t(y) * std::size_t(m_canvas.width), std::size_t(area.width)}, compositing,
                    m_background);
}

void WebpPlayer::blendOnto(const WebpFrame &frame)
{
    const PixelRect &area = frame.area;
    const std::size_t width = std::size_t(area.width);
    if (!decodeWebpFrame(*m_animation, frame, m_frameBuffer.data(), width))
        return;
    for (int y = 0; y < area.height; ++y) {
        const std::uint32_t *source = m_frameBuffer.data() + std::size_t(y) * width;
        std::uint32_t *target = m_canvas.pixels.data() + std::size_t(area.top + y) * std::size_t(m_canvas.width)
            + std::size_t(area.left);
        for (std::size_t x = 0; x < width; ++x)
            target[x] = blendOverBackground(source[x], target[x]);
    }
}

int WebpPlayer::frameDelayMs(int index) const
{
    return playedDurationMs(m_animation->frames[std::size_t(index)].duration);
}

} // namespace pictures
