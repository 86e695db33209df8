// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/image.h"

#include "card_window/pictures/size_caps.h"

#include <algorithm>
#include <new>

namespace pictures {

Result<Image> allocateImage(std::int64_t width, std::int64_t height, std::uint32_t fill)
{
    // The caps are checked before anything else, so width * height on the next lines is only
    // computed for sizes they accept.
    if (const auto refusal = sizeRefusal(width, height))
        return *refusal;
    Image image;
    // A failed allocation becomes TooLarge instead of an exception, and width and height are set
    // only once the pixels exist.
    try {
        image.pixels.assign(std::size_t(width * height), fill);
    } catch (const std::bad_alloc &) {
        return Refusal::TooLarge;
    }
    image.width = int(width);
    image.height = int(height);
    return image;
}

PixelRect PixelRect::united(const PixelRect &other) const
{
    // An empty side adds nothing, so the other rectangle comes back unchanged.
    if (other.isEmpty())
        return *this;
    if (isEmpty())
        return other;
    // For {0,0,4,4} with {2,3,5,1}: right = 7, bottom = 4, giving {0,0,7,4}.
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
    // Rectangles that only touch are treated as not overlapping: {0,0,4,4} and {4,0,2,2} give
    // right = newLeft = 4, so the result is empty.
    if (right <= newLeft || bottom <= newTop)
        return {};
    return {newLeft, newTop, right - newLeft, bottom - newTop};
}

} // namespace pictures
