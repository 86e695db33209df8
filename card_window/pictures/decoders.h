// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/picture.h"

#include <limits>

namespace pictures {

// The smallest size a decoder that can shrink while decoding may give a
// picture, upright, before the box averages it to its own size.
struct MinimumSize {
    int width = std::numeric_limits<int>::max();
    int height = std::numeric_limits<int>::max();
};

// Each decoder is a pure function of the bytes: a decoded image, or nothing.
std::optional<Image> decodePng(Bytes bytes);
// At full size by default; given a minimum size, at the smallest DCT scale
// (1/2, 1/4, 1/8) whose picture still covers it.
std::optional<Image> decodeJpeg(Bytes bytes, MinimumSize minimum = {});
std::optional<Image> decodeBitmap(Bytes bytes);
std::optional<Image> decodeIcon(Bytes bytes); // icon and cursor files
std::optional<Image> decodePcx(Bytes bytes);

} // namespace pictures
