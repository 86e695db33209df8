// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/area_scaler.h"
#include "card_window/pictures/webp.h"
#include "card_window/pictures/webp_player.h"
#include "fuzz/decoder_fuzzer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The WebP decoder, then for an animation one pass of playing over every
// frame and into the next loop, so the composer's offsets, blending and
// disposal meet every frame the checks let through, each frame's changed
// rectangle updating a 24 x 24 frame as a box draws it. The canvas must stay
// opaque, and the first frame must look the same on every loop and in a
// copy played from the start.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (const auto still = pictures::decodeWebp({data, size})) {
        fuzzing::checkImage(*still);
        return 0;
    }
    const auto webp = pictures::readWebpAnimation({data, size});
    if (!webp)
        return 0;
    auto player = pictures::WebpPlayer::create(*webp, 0xfff0f0f0u);
    if (!player)
        return 0;
    const pictures::Image &canvas = player->canvas();
    const pictures::AreaScaler scaler({0, 0, canvas.width, canvas.height}, 24, 24,
                                      pictures::AreaScaler::Filter::Average);
    auto drawn = pictures::allocateImage(24, 24);
    const auto opaque = [](const pictures::Image &image) {
        return std::all_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t pixel) { return pixel >> 24 == 0xff; });
    };
    (void)player->advance();
    const pictures::Image first = canvas;
    for (std::size_t i = 0; i < (*webp)->frames.size(); ++i) {
        scaler.update(canvas, player->changedRect(), *drawn);
        if (!opaque(canvas))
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
