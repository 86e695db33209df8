// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/jxl.h"
#include "card_window/pictures/jxl_player.h"
#include "fuzz/decoder_fuzzer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The JPEG XL decoder, then for an animation one pass of playing over every
// frame and into the next loop. The canvas must stay opaque and of its
// size, and the first frame must look the same on every loop and in a copy
// played from the start.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const auto still = pictures::decodeJxl({data, size})) {
        fuzzing::checkImage(*still);
        return 0;
    }
    const auto jxl = pictures::readJxlAnimation({data, size});
    if (!jxl)
        return 0;
    auto player = pictures::JxlPlayer::create(*jxl, 0xfff0f0f0u);
    if (!player)
        return 0;
    const pictures::Image &canvas = player->canvas();
    const auto opaque = [](const pictures::Image &image) {
        return std::all_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t pixel) { return pixel >> 24 == 0xff; });
    };
    (void)player->advance();
    const pictures::Image first = canvas;
    for (std::size_t i = 0; i < (*jxl)->durationsMs.size(); ++i) {
        fuzzing::checkImage(canvas);
        if (!opaque(canvas) || player->delayMs() <= 10)
            std::abort();
        (void)player->advance();
    }
    auto copy = player->playFromStart();
    if (!copy)
        return 0;
    (void)copy->advance();
    if (canvas.pixels != first.pixels || copy->canvas().pixels != first.pixels)
        std::abort();
    return 0;
}
