// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/area_scaler.h"

#include <algorithm>

namespace pictures {

AreaScaler::AreaScaler(PixelRect source, int targetWidth, int targetHeight, Filter filter)
    : m_source(source), m_filter(filter)
{
    if (source.isEmpty() || targetWidth <= 0 || targetHeight <= 0)
        return;
    m_columns = spans(source.left, source.width, targetWidth, filter);
    m_rows = spans(source.top, source.height, targetHeight, filter);
    m_columnStep = targetWidth;
    m_rowStep = targetHeight;
}

// Positions are counted in 1/targetLength of a source pixel: source pixel s
// covers [s * targetLength, (s + 1) * targetLength), target pixel t covers
// [t * sourceLength, (t + 1) * sourceLength).
std::vector<AreaScaler::Span> AreaScaler::spans(int sourceStart, int sourceLength, int targetLength, Filter filter)
{
    const std::int64_t source = sourceLength;
    const std::int64_t target = targetLength;
    std::vector<Span> result(static_cast<std::size_t>(targetLength));
    for (std::int64_t t = 0; t < target; ++t) {
        Span &span = result[std::size_t(t)];
        if (filter == Filter::Pick) {
            span.first = span.last = int((2 * t + 1) * source / (2 * target));
        } else {
            const std::int64_t begin = t * source;
            const std::int64_t end = begin + source;
            span.first = int(begin / target);
            span.last = int((end - 1) / target);
            span.firstWeight = int(std::min((span.first + 1) * target, end) - begin);
            span.lastWeight = int(end - std::max(span.last * target, begin));
        }
        span.first += sourceStart;
        span.last += sourceStart;
    }
    return result;
}

std::pair<int, int> AreaScaler::targetsOver(const std::vector<Span> &spans, int from, int to)
{
    const auto begin = std::partition_point(spans.begin(), spans.end(), [from](const Span &span) { return span.last < from; });
    const auto end = std::partition_point(begin, spans.end(), [to](const Span &span) { return span.first < to; });
    return {int(begin - spans.begin()), int(end - spans.begin())};
}

namespace {

// The sums of each channel over some pixels.
struct ChannelSums {
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;

    void add(std::uint32_t pixel, std::uint64_t weight)
    {
        red += weight * ((pixel >> 16) & 0xff);
        green += weight * ((pixel >> 8) & 0xff);
        blue += weight * (pixel & 0xff);
    }
    void add(const ChannelSums &sums, std::uint64_t weight)
    {
        red += weight * sums.red;
        green += weight * sums.green;
        blue += weight * sums.blue;
    }
};

// The plain sums of a run of pixels, each of weight 1. A run is at most
// kMaxSide long, so 32-bit sums hold it, and the loop vectorises.
ChannelSums plainSums(const std::uint32_t *pixels, int count)
{
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    for (int i = 0; i < count; ++i) {
        red += (pixels[i] >> 16) & 0xff;
        green += (pixels[i] >> 8) & 0xff;
        blue += pixels[i] & 0xff;
    }
    return {red, green, blue};
}

} // namespace

// The pixels inside a span weigh a whole step each, so they are summed
// plainly and weighed once; only the two ends are weighed one by one.
std::uint32_t AreaScaler::averaged(const Image &source, const Span &column, const Span &row) const
{
    ChannelSums sums;
    for (int y = row.first; y <= row.last; ++y) {
        const std::uint32_t *line = source.pixels.data() + std::size_t(y) * std::size_t(source.width);
        ChannelSums rowSums;
        rowSums.add(line[column.first], std::uint64_t(column.firstWeight));
        if (column.last > column.first) {
            rowSums.add(plainSums(line + column.first + 1, column.last - column.first - 1), std::uint64_t(m_columnStep));
            rowSums.add(line[column.last], std::uint64_t(column.lastWeight));
        }
        const int rowWeight = y == row.first ? row.firstWeight : y == row.last ? row.lastWeight : m_rowStep;
        sums.add(rowSums, std::uint64_t(rowWeight));
    }
    const std::uint64_t total = std::uint64_t(m_source.width) * std::uint64_t(m_source.height);
    const auto mean = [total](std::uint64_t sum) { return std::uint32_t((sum + total / 2) / total); };
    return 0xff000000u | mean(sums.red) << 16 | mean(sums.green) << 8 | mean(sums.blue);
}

void AreaScaler::update(const Image &source, PixelRect changed, Image &target) const
{
    const PixelRect area = changed.intersected(m_source);
    if (area.isEmpty())
        return;
    const auto [firstColumn, endColumn] = targetsOver(m_columns, area.left, area.left + area.width);
    const auto [firstRow, endRow] = targetsOver(m_rows, area.top, area.top + area.height);
    for (int y = firstRow; y < endRow; ++y) {
        const Span &row = m_rows[std::size_t(y)];
        std::uint32_t *line = target.pixels.data() + std::size_t(y) * std::size_t(target.width);
        for (int x = firstColumn; x < endColumn; ++x) {
            const Span &column = m_columns[std::size_t(x)];
            line[x] = m_filter == Filter::Pick ? source.pixel(column.first, row.first) | 0xff000000u
                                               : averaged(source, column, row);
        }
    }
}

} // namespace pictures
