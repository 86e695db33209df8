/*
 * Chooses the player for a decoded picture: its GIF animation when set (checked first), otherwise
 * its WebP animation, else none.
 */
#include "card_window/pictures/frame_source.h"

#include "card_window/pictures/gif_player.h"
#include "card_window/pictures/webp_player.h"

namespace pictures {

std::unique_ptr<FrameSource> makeFrameSource(const DecodedPicture &picture, std::uint32_t background)
{
    if (picture.animation)
        return GifPlayer::create(picture.animation, background);
    if (picture.webpAnimation)
        return WebpPlayer::create(picture.webpAnimation, background);
    // Neither animation is set, so there is nothing to play and the caller gets null.
    return nullptr;
}

} // namespace pictures
