// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/image.h"

#include <cstdint>
#include <memory>

namespace pictures {

// What an animation player offers the animator that plays it in a picture
// box: frames composed one after the other onto an opaque canvas, looping for
// ever. A source is played by one thread at a time (a box's worker owns its
// source once it runs); playFromStart() alone may be called from another
// thread meanwhile, since it reads only what playing never changes.
class FrameSource {
public:
    virtual ~FrameSource() = default;

    // Composes the next frame onto the canvas and returns its index.
    virtual int advance() = 0;
    // The canvas: an opaque image of the animation's size, as composed so far.
    virtual const Image &canvas() const = 0;
    // The part of the canvas that the last advance() changed, so that what is
    // drawn of it is updated there only; the whole canvas when unknown.
    virtual PixelRect changedRect() const = 0;
    // How long the frame composed by the last advance() stays, in milliseconds.
    virtual int delayMs() const = 0;
    // The same animation from its first frame, in a source of its own: a fresh
    // canvas over the same background, sharing with this one only the decoded
    // data, so that either plays without touching the other. Null when the
    // canvas cannot be had.
    virtual std::unique_ptr<FrameSource> playFromStart() const = 0;
};

// How long a frame stored with a duration of durationMs plays: durations of
// 10 ms or less play at 100 ms, as web browsers play them.
inline int playedDurationMs(int durationMs)
{
    return durationMs <= 10 ? 100 : durationMs;
}

// What the players of the animated formats share: the canvas, and the
// cursor that steps through the frames and loops. A player composes one
// frame at a time and tells its delay.
class AnimationPlayer : public FrameSource {
public:
    int advance() final
    {
        const int shown = m_next;
        m_changed = compose(shown);
        m_next = (shown + 1) % m_frameCount;
        m_shown = shown;
        return shown;
    }
    const Image &canvas() const final { return m_canvas; }
    PixelRect changedRect() const final { return m_changed; }
    int delayMs() const final { return m_shown < 0 ? 0 : frameDelayMs(m_shown); }

protected:
    // The canvas starts as the opaque background.
    AnimationPlayer(Image canvas, std::uint32_t background, int frameCount)
        : m_canvas(std::move(canvas)), m_background(background | 0xff000000u), m_frameCount(frameCount)
    {
    }

    // Composes frame index onto the canvas and returns the part it changed.
    virtual PixelRect compose(int index) = 0;
    virtual int frameDelayMs(int index) const = 0;

    Image m_canvas;
    const std::uint32_t m_background;

private:
    const int m_frameCount;
    int m_next = 0;
    int m_shown = -1;
    PixelRect m_changed;
};

} // namespace pictures
