// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/qt_image.h"

#include <cstring>

namespace card_window {

// Borrows the pixels without copying: rows are image.width * 4 bytes apart, with no padding
// between them.
QImage qImageView(const pictures::Image &image, QImage::Format format)
{
    return QImage(reinterpret_cast<const uchar *>(image.pixels.data()), image.width, image.height,
                  qsizetype(image.width) * 4, format);
}

QImage qImageCopy(const pictures::Image &image, QImage::Format format)
{
    // copy() gives the QImage pixels of its own, so the result stays valid after the image changes
    // or goes away.
    return qImageView(image, format).copy();
}

pictures::Image imageOf(const QImage &image)
{
    // Format_ARGB32 stores each pixel as the same 0xAARRGGBB word as Image, so rows copy byte for
    // byte.
    const QImage words = image.convertToFormat(QImage::Format_ARGB32);
    auto converted = pictures::allocateImage(words.width(), words.height());
    if (!converted)
        return {};
    // Copied row by row through constScanLine, so any padding at the end of a QImage line is left
    // behind.
    for (int y = 0; y < words.height(); ++y)
        std::memcpy(converted->pixels.data() + std::size_t(y) * std::size_t(converted->width), words.constScanLine(y),
                    std::size_t(converted->width) * 4);
    return std::move(*converted);
}

} // namespace card_window
