// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The animated PNG glue: the chunks checked, every frame made into a PNG of
// its own and decoded by libpng, disposed and blended onto the canvas, two
// loops and a fresh start.

#include "card_window/pictures/apng.h"
#include "card_window/pictures/apng_player.h"
#include "fuzz/decoder_fuzzer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto animation = pictures::readApngAnimation({data, size});
    if (!animation)
        return 0;
    const pictures::PixelRect canvasArea{0, 0, animation->canvasWidth, animation->canvasHeight};
    for (const pictures::ApngFrame &frame : animation->frames)
        if (frame.area.isEmpty() || frame.area.intersected(canvasArea) != frame.area)
            std::abort();
    auto player = pictures::ApngPlayer::create(animation, 0xfff0f0f0u);
    if (!player)
        return 0;
    const pictures::Image &canvas = player->canvas();
    fuzzing::checkImage(canvas);
    (void)player->advance();
    const pictures::Image first = canvas;
    for (std::size_t i = 0; i < 2 * animation->frames.size(); ++i) {
        if (player->changedRect().intersected(canvasArea) != player->changedRect()
            || !std::all_of(canvas.pixels.begin(), canvas.pixels.end(), [](std::uint32_t pixel) { return pixel >> 24 == 0xff; }))
            std::abort();
        (void)player->advance();
    }
    auto copy = player->playFromStart();
    if (!copy)
        return 0;
    (void)copy->advance();
    if (copy->canvas().pixels != first.pixels)
        std::abort();
    return 0;
}
