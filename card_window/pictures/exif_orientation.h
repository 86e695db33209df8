// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/byte_reader.h"

#include <cstddef>

namespace pictures {

// The EXIF orientation stated by the data of a JPEG APP1 segment, 1 to 8; 1
// when the data is no EXIF block, holds no orientation tag (0x0112 in the
// first IFD) or a malformed one, or states a value outside 1..8. Both byte
// orders are read.
int exifOrientation(Bytes app1);

// Orientations 5 to 8 store the picture turned by a quarter: the upright
// picture is as wide as the stored one is high.
inline bool swapsSides(int orientation)
{
    return orientation >= 5 && orientation <= 8;
}

// Where the pixels of stored row y of a width x height picture go in the
// upright one, whose pixels are rows top to bottom: the first at start,
// each next one step further on.
struct RowPlacement {
    std::ptrdiff_t start;
    std::ptrdiff_t step;
};

RowPlacement placeRow(int orientation, std::ptrdiff_t width, std::ptrdiff_t height, std::ptrdiff_t y);

} // namespace pictures
