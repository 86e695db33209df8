// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/jxl_player.h"

#include <new>

// A frame whose data turns out to be corrupt leaves what was decoded of it
// on the canvas, and the frames after it up to the loop's end draw nothing;
// the next loop starts again from the first frame.

namespace pictures {

std::unique_ptr<JxlPlayer> JxlPlayer::create(std::shared_ptr<const JxlAnimation> animation, std::uint32_t background)
{
    if (!animation || animation->durationsMs.empty())
        return nullptr;
    background |= 0xff000000u;
    auto canvas = allocateImage(animation->width, animation->height, background);
    if (!canvas)
        return nullptr;
    auto decoder = JxlFrameDecoder::create({animation->bytes.data(), animation->bytes.size()});
    if (!decoder)
        return nullptr;
    return std::unique_ptr<JxlPlayer>(
        new (std::nothrow) JxlPlayer(std::move(animation), std::move(*canvas), background, std::move(decoder)));
}

JxlPlayer::JxlPlayer(std::shared_ptr<const JxlAnimation> animation, Image canvas, std::uint32_t background,
                     std::unique_ptr<JxlFrameDecoder> decoder)
    : AnimationPlayer(std::move(canvas), background, int(animation->durationsMs.size())),
      m_animation(std::move(animation)), m_decoder(std::move(decoder))
{
}

std::unique_ptr<FrameSource> JxlPlayer::playFromStart() const
{
    return create(m_animation, m_background);
}

PixelRect JxlPlayer::compose(int index)
{
    if (index == 0)
        m_decoder->rewind();
    if (m_decoder->next(m_canvas.pixels.data(), m_canvas.width, m_canvas.height))
        composeOver(m_canvas.pixels, Compositing::Blend, m_background);
    else
        composeOver(m_canvas.pixels, Compositing::Opaque, m_background);
    return {0, 0, m_canvas.width, m_canvas.height};
}

int JxlPlayer::frameDelayMs(int index) const
{
    return playedDurationMs(m_animation->durationsMs[std::size_t(index)]);
}

} // namespace pictures
