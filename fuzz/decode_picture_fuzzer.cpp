// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/picture.h"
#include "fuzz/decoder_fuzzer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The whole set-picture path: recognition, every decoder, the composing over
// a box's background, and an animation's first frames. A still comes out
// opaque, as a box draws it; a canvas keeps its size while it plays.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    auto picture = pictures::decodePicture({data, size}, {0xfff0f0f0u, 24, 24});
    if (!picture)
        return 0;
    if (picture->animation) {
        for (int frame = 0; frame < 3; ++frame) {
            picture->animation->advance();
            fuzzing::checkImage(picture->animation->canvas());
        }
        return 0;
    }
    fuzzing::checkImage(picture->still);
    if (!std::all_of(picture->still.pixels.begin(), picture->still.pixels.end(),
                     [](std::uint32_t pixel) { return pixel >> 24 == 0xff; }))
        std::abort();
    return 0;
}
