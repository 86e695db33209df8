// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/area_scaler.h"
#include "card_window/pictures/picture.h"

namespace pictures {

// What a box draws of a picture: the part of the picture it shows, and the
// size that part is drawn at from the box's top-left corner.
struct Rendition {
    PixelRect source;
    int width = 0;
    int height = 0;
    AreaScaler::Filter filter = AreaScaler::Filter::Average;

    bool isWhole(int pictureWidth, int pictureHeight) const
    {
        return source == PixelRect{0, 0, pictureWidth, pictureHeight} && width == pictureWidth
            && height == pictureHeight;
    }
};

// Stretched: the whole picture at the box's size. At its natural size: the
// part of the picture inside the box, pixel for pixel. A target without a
// box keeps the whole picture as it is.
Rendition renditionOf(int pictureWidth, int pictureHeight, const DrawingTarget &target);

// The rendition's pixels of picture into target, whose size is the
// rendition's: the part of picture within changed, in picture coordinates.
class RenditionDrawer {
public:
    explicit RenditionDrawer(const Rendition &rendition);
    void update(const Image &picture, const PixelRect &changed, Image &target) const;

private:
    AreaScaler m_scaler;
};

// A composed still as the box draws it: the still itself when it already is
// that, otherwise an image of the rendition's size.
Result<Image> renderStill(Image still, const DrawingTarget &target);

} // namespace pictures
