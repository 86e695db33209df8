// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/area_scaler.h"
#include "card_window/pictures/gif.h"

#include <cstddef>
#include <cstdint>

// The GIF decoder, then one pass of playing over every frame and on into the
// next loop, so the compositor's clipping and restores meet the same input,
// each frame's changed rectangle updating a 24 x 24 frame as a box draws it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto gif = pictures::readGif({data, size});
    auto picture = pictures::decodePicture({data, size}, {0xfff0f0f0u, 0, 0});
    if (!gif || !picture || !picture->animation)
        return 0;
    const auto &player = picture->animation;
    const pictures::Image &canvas = player->canvas();
    const pictures::AreaScaler scaler({0, 0, canvas.width, canvas.height}, 24, 24,
                                      pictures::AreaScaler::Filter::Average);
    auto drawn = pictures::allocateImage(24, 24);
    for (std::size_t i = 0; i <= gif->frames.size(); ++i) {
        (void)player->advance();
        scaler.update(canvas, player->changedRect(), *drawn);
    }
    return 0;
}
