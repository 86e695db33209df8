#include "card_window/pictures/webp.h"
#include "card_window/pictures/webp_player.h"
#include "fuzz/decoder_fuzzer.h"

#include <cstddef>
#include <cstdint>

// The WebP decoder, then for an animation one pass of playing over every
// frame and on into the next loop, so libwebp's composition meets the same
// input as the checks made when the picture was set.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto webp = pictures::decodeWebp({data, size});
    if (!webp)
        return 0;
    if (!webp->animation) {
        fuzzing::checkImage(webp->still);
        return 0;
    }
    auto player = pictures::WebpPlayer::create(webp->animation, 0xfff0f0f0u);
    if (!player)
        return 0;
    for (std::size_t i = 0; i <= webp->animation->frames.size(); ++i)
        (void)player->advance();
    fuzzing::checkImage(player->canvas());
    return 0;
}
