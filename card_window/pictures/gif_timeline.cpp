// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "card_window/pictures/gif_timeline.h"

#include <algorithm>
#include <numeric>

namespace pictures {

namespace {

// Rounds to the nearest hundredth, halves up: 14 ms gives 1 cs, 15 ms gives 2 cs.
int centiseconds(std::int64_t ms)
{
    return int((ms + 5) / 10);
}

} // namespace

std::int64_t coveredLengthMs(const std::vector<std::int64_t> &loopLengthsMs)
{
    // Loops of 0 ms or less are skipped; with none left the result is 0. Loops of 400 and 600 ms
    // give 1200.
    std::int64_t common = 1;
    std::int64_t longest = 0;
    for (const std::int64_t loop : loopLengthsMs) {
        if (loop <= 0)
            continue;
        longest = std::max(longest, loop);
        // Past the limit the multiple no longer matters; stopping there also
        // keeps it from overflowing.
        if (common <= kLongestCommonLoopMs)
            common = std::lcm(common, loop);
    }
    if (longest == 0)
        return 0;
    return common <= kLongestCommonLoopMs ? common : longest;
}

std::int64_t loopLengthMs(const std::vector<int> &frameDelaysMs)
{
    std::int64_t loop = 0;
    // A delay of 0 or less still counts 1 ms; an empty list gives 0.
    for (const int delay : frameDelaysMs)
        loop += std::max(delay, 1);
    return loop;
}

std::vector<GifMoment> gifMoments(const std::vector<std::vector<int>> &frameDelaysMs, std::int64_t coveredMs)
{
    // Time 0 is always a start, so at least one moment comes out.
    std::vector<std::int64_t> starts{0};
    for (const std::vector<int> &delays : frameDelaysMs) {
        // An animation with no frames would never advance time, so it is skipped.
        if (loopLengthMs(delays) == 0)
            continue;
        for (std::int64_t time = 0; time < coveredMs;) {
            for (const int delay : delays) {
                if (time >= coveredMs)
                    break;
                starts.push_back(time);
                time += std::max(delay, 1);
            }
        }
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

    std::vector<GifMoment> moments;
    for (const std::int64_t start : starts) {
        const int startCs = centiseconds(start);
        // Starts at 0, 10 and 40 ms round to 0, 1 and 4 cs; the 10 ms change joins the first
        // moment, which then shows the state at 10 ms.
        if (!moments.empty() && startCs - moments.back().startCs < kShortestGifDelayCs)
            moments.back().stateMs = start;
        else
            moments.push_back({startCs, 0, start});
    }
    const int endCs = centiseconds(coveredMs);
    // Trailing moments closer than 2 cs to the end are dropped, but one is always kept.
    while (moments.size() > 1 && endCs - moments.back().startCs < kShortestGifDelayCs)
        moments.pop_back();
    for (std::size_t i = 0; i < moments.size(); ++i) {
        const int next = i + 1 < moments.size() ? moments[i + 1].startCs : endCs;
        // Each lasts until the next start, or the end; a moment past the end gets 0.
        moments[i].delayCs = std::max(next - moments[i].startCs, 0);
    }
    return moments;
}

} // namespace pictures
