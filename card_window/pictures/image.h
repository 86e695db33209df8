// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/refusal.h"

#include <cstdint>
#include <vector>

namespace pictures {

// Pixels are 0xAARRGGBB words, not premultiplied (the layout of
// QImage::Format_ARGB32), rows top to bottom without padding.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool isNull() const { return pixels.empty(); }
    std::uint32_t pixel(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    std::size_t heldBytes() const { return pixels.capacity() * sizeof(std::uint32_t); }
};

// An image of the given size with every pixel set to fill, or why not: the
// size breaks the caps or the memory cannot be had.
Result<Image> allocateImage(std::int64_t width, std::int64_t height, std::uint32_t fill = 0xff000000u);

// A rectangle of pixels; empty when width or height is 0.
struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect &) const = default;
    // The smallest rectangle holding both; an empty one adds nothing.
    PixelRect united(const PixelRect &other) const;
    PixelRect intersected(const PixelRect &other) const;
};

} // namespace pictures
