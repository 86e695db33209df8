#include "decoder_fuzzer.h"
#include "webp.h"
#include "webp_player.h"

#include <webp/decode.h>

#include <cstddef>
#include <cstdint>

// The WebP decoder, then for an animation one pass of playing over every
// frame and on into the next loop, so libwebp's composition meets the same
// input as the checks made when the picture was set.
//
// Pictures of more than a megapixel are skipped: they take the same paths
// as small ones, and filling their buffers would slow the run a
// hundredfold. The size caps have their own tests.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    int width = 0;
    int height = 0;
    if (WebPGetInfo(data, size, &width, &height) && std::int64_t(width) * height > 1024 * 1024)
        return 0;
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
