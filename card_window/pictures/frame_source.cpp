#include "card_window/pictures/frame_source.h"

#include "card_window/pictures/gif_player.h"
#include "card_window/pictures/webp_player.h"

#include <algorithm>

namespace pictures {

PixelRect PixelRect::united(const PixelRect &other) const
{
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    const int right = std::max(left + width, other.left + other.width);
    const int bottom = std::max(top + height, other.top + other.height);
    const int newLeft = std::min(left, other.left);
    const int newTop = std::min(top, other.top);
    return {newLeft, newTop, right - newLeft, bottom - newTop};
}

PixelRect PixelRect::intersected(const PixelRect &other) const
{
    const int newLeft = std::max(left, other.left);
    const int newTop = std::max(top, other.top);
    const int right = std::min(left + width, other.left + other.width);
    const int bottom = std::min(top + height, other.top + other.height);
    if (right <= newLeft || bottom <= newTop)
        return {};
    return {newLeft, newTop, right - newLeft, bottom - newTop};
}

std::unique_ptr<FrameSource> makeFrameSource(const DecodedPicture &picture, std::uint32_t background)
{
    if (picture.animation)
        return GifPlayer::create(picture.animation, background);
    if (picture.webpAnimation)
        return WebpPlayer::create(picture.webpAnimation, background);
    return nullptr;
}

} // namespace pictures
