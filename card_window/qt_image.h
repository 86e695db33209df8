// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/image.h"

#include <QImage>

namespace card_window {

// pictures::Image and QImage::Format_ARGB32 share one pixel layout; these
// are the only places where one becomes the other. An opaque image may be
// taken as QImage::Format_RGB32, which draws faster.

// A QImage over the image's own pixels, valid while the image is unchanged.
QImage qImageView(const pictures::Image &image, QImage::Format format = QImage::Format_ARGB32);
// A QImage of its own.
QImage qImageCopy(const pictures::Image &image, QImage::Format format = QImage::Format_ARGB32);
// The image's pixels as 0xAARRGGBB words; empty when the memory cannot be had.
pictures::Image imageOf(const QImage &image);

} // namespace card_window
