// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/rendition.h"

#include <algorithm>

namespace pictures {

Rendition renditionOf(int pictureWidth, int pictureHeight, const DrawingTarget &target)
{
    // The rendition starts as the whole picture at its own size.
    Rendition rendition{{0, 0, pictureWidth, pictureHeight}, pictureWidth, pictureHeight,
                        target.smooth ? AreaScaler::Filter::Average : AreaScaler::Filter::Pick};
    // A box with no width or no height, such as 0 x 0, keeps the whole picture unscaled.
    if (target.boxWidth <= 0 || target.boxHeight <= 0)
        return rendition;
    if (target.fit == Fit::Stretched) {
        // The whole picture is scaled to the box, so 400 x 300 in a 200 x 100 box shrinks
        // unevenly.
        rendition.width = target.boxWidth;
        rendition.height = target.boxHeight;
        return rendition;
    }
    // Natural size clips without scaling. For example, 400 x 300 in a 200 x 500 box keeps a 200 x
    // 300 rectangle at the top-left.
    rendition.source.width = rendition.width = std::min(pictureWidth, target.boxWidth);
    rendition.source.height = rendition.height = std::min(pictureHeight, target.boxHeight);
    return rendition;
}

RenditionDrawer::RenditionDrawer(const Rendition &rendition)
    : m_scaler(rendition.source, rendition.width, rendition.height, rendition.filter)
{
}

void RenditionDrawer::update(const Image &picture, const PixelRect &changed, Image &target) const
{
    m_scaler.update(picture, changed, target);
}

Result<Image> renderStill(Image still, const DrawingTarget &target)
{
    const Rendition rendition = renditionOf(still.width, still.height, target);
    if (rendition.isWhole(still.width, still.height))
        return still;
    auto drawn = allocateImage(rendition.width, rendition.height);
    if (!drawn)
        return drawn;
    // The whole still counts as changed, so every pixel of the drawn image is written.
    RenditionDrawer(rendition).update(still, {0, 0, still.width, still.height}, *drawn);
    return drawn;
}

} // namespace pictures
