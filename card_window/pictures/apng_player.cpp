// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/apng_player.h"

#include <algorithm>
#include <new>

// Where playing parts from a web browser's, on purpose:
// - The canvas is opaque from the start: each frame is put over the box's
//   background colour as it is drawn, and clearing fills with that colour.
//   Where a frame blends onto pixels that were themselves blended, the two
//   blends are rounded one after the other, so a channel may differ from a
//   browser's by 1 or 2.
// - A frame whose data turns out to be corrupt: one that blends alpha draws
//   nothing; any other keeps what was decoded before the fault. It is
//   disposed of all the same, and playing goes on with the next frame.

namespace pictures {

std::unique_ptr<ApngPlayer> ApngPlayer::create(std::shared_ptr<const ApngAnimation> animation, std::uint32_t background)
{
    if (!animation || animation->frames.empty())
        return nullptr;
    auto canvas = allocateImage(animation->canvasWidth, animation->canvasHeight, background | 0xff000000u);
    if (!canvas)
        return nullptr;
    std::unique_ptr<ApngPlayer> player(new (std::nothrow) ApngPlayer(std::move(animation), std::move(*canvas), background));
    if (!player)
        return nullptr;
    std::size_t largestBlended = 0;
    std::size_t largestSaved = 0;
    for (const ApngFrame &frame : player->m_animation->frames) {
        const std::size_t pixels = std::size_t(frame.area.width) * std::size_t(frame.area.height);
        if (player->blendsAlpha(frame))
            largestBlended = std::max(largestBlended, pixels);
        if (frame.dispose == ApngDispose::Previous)
            largestSaved = std::max(largestSaved, pixels);
    }
    try {
        player->m_framePng.reserve(player->m_animation->largestFramePng);
        player->m_framePixels.resize(largestBlended);
        player->m_saved.resize(largestSaved);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    return player;
}

ApngPlayer::ApngPlayer(std::shared_ptr<const ApngAnimation> animation, Image canvas, std::uint32_t background)
    : AnimationPlayer(std::move(canvas), background, int(animation->frames.size())), m_animation(std::move(animation))
{
}

std::unique_ptr<FrameSource> ApngPlayer::playFromStart() const
{
    return create(m_animation, m_background);
}

PixelRect ApngPlayer::compose(int index)
{
    const auto &frames = m_animation->frames;
    const ApngFrame &frame = frames[std::size_t(index)];
    PixelRect changed = frame.area;
    if (index == 0) {
        changed = {0, 0, m_canvas.width, m_canvas.height};
        fill(changed, m_background);
    } else {
        const ApngFrame &previous = frames[std::size_t(index) - 1];
        if (previous.dispose == ApngDispose::Background)
            fill(previous.area, m_background);
        else if (previous.dispose == ApngDispose::Previous)
            restore(previous.area);
        if (previous.dispose != ApngDispose::None)
            changed = changed.united(previous.area);
    }
    if (frame.dispose == ApngDispose::Previous)
        save(frame.area);
    draw(frame);
    return changed;
}

void ApngPlayer::fill(const PixelRect &area, std::uint32_t colour)
{
    for (int y = area.top; y < area.top + area.height; ++y) {
        const auto row = m_canvas.pixels.begin() + std::ptrdiff_t(y) * m_canvas.width + area.left;
        std::fill(row, row + area.width, colour);
    }
}

void ApngPlayer::save(const PixelRect &area)
{
    for (int y = 0; y < area.height; ++y) {
        const auto row = m_canvas.pixels.begin() + std::ptrdiff_t(area.top + y) * m_canvas.width + area.left;
        std::copy(row, row + area.width, m_saved.begin() + std::ptrdiff_t(y) * area.width);
    }
}

void ApngPlayer::restore(const PixelRect &area)
{
    for (int y = 0; y < area.height; ++y) {
        const auto source = m_saved.begin() + std::ptrdiff_t(y) * area.width;
        std::copy(source, source + area.width,
                  m_canvas.pixels.begin() + std::ptrdiff_t(area.top + y) * m_canvas.width + area.left);
    }
}

void ApngPlayer::draw(const ApngFrame &frame)
{
    const PixelRect &area = frame.area;
    const std::size_t stride = std::size_t(m_canvas.width);
    std::uint32_t *origin = m_canvas.pixels.data() + std::size_t(area.top) * stride + std::size_t(area.left);
    if (!blendsAlpha(frame)) {
        // Pixels not decoded keep the canvas's opaque ones, which composing
        // leaves as they are.
        (void)decodeApngFrame(*m_animation, frame, m_framePng, origin, stride);
        for (int y = 0; y < area.height; ++y)
            composeOver({origin + std::size_t(y) * stride, std::size_t(area.width)}, Compositing::Blend, m_background);
        return;
    }
    const std::size_t width = std::size_t(area.width);
    if (!decodeApngFrame(*m_animation, frame, m_framePng, m_framePixels.data(), width))
        return;
    for (int y = 0; y < area.height; ++y) {
        const std::uint32_t *source = m_framePixels.data() + std::size_t(y) * width;
        std::uint32_t *target = origin + std::size_t(y) * stride;
        for (std::size_t x = 0; x < width; ++x)
            target[x] = blendOverBackground(source[x], target[x]);
    }
}

int ApngPlayer::frameDelayMs(int index) const
{
    return playedDurationMs(m_animation->frames[std::size_t(index)].delayMs);
}

} // namespace pictures
