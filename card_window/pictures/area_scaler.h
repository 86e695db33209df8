// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/image.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace pictures {

// Resamples a rectangle of a source image to a target size. Smooth scaling
// averages: each target pixel is the mean of the source area it covers,
// partly covered source pixels weighted by the part covered. Otherwise each
// target pixel takes the source pixel at the centre of its area. Since every
// target pixel depends only on the source pixels under it, a change of the
// source is followed by recomputing the target pixels over the change alone.
class AreaScaler {
public:
    enum class Filter { Average, Pick };

    // An empty source or target makes a scaler that draws nothing.
    AreaScaler(PixelRect source, int targetWidth, int targetHeight, Filter filter);

    // Recomputes the pixels of target (of the target size) that the changed
    // rectangle of source (in source image coordinates) lies under.
    void update(const Image &source, PixelRect changed, Image &target) const;

private:
    // The source pixels one target column or row covers, in source image
    // coordinates, and the weights of the first and the last of them; the
    // pixels between weigh m_*Step each. Weights are in units of 1/target
    // length of a source pixel, so a whole cell weighs the source length.
    struct Span {
        int first = 0;
        int last = 0;
        int firstWeight = 0;
        int lastWeight = 0;
    };
    static std::vector<Span> spans(int sourceStart, int sourceLength, int targetLength, Filter filter);
    // The target indices whose spans hold source positions [from, to).
    static std::pair<int, int> targetsOver(const std::vector<Span> &spans, int from, int to);
    std::uint32_t averaged(const Image &source, const Span &column, const Span &row) const;

    PixelRect m_source;
    Filter m_filter;
    std::vector<Span> m_columns;
    std::vector<Span> m_rows;
    int m_columnStep = 0; // the weight of a whole source pixel across
    int m_rowStep = 0;
};

} // namespace pictures
