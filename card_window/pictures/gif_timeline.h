// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <vector>

namespace pictures {

// Animations whose loops meet again within this time are covered whole.
inline constexpr int kLongestCommonLoopMs = 30000;

// GIF players stretch a frame shorter than this, in hundredths of a second.
inline constexpr int kShortestGifDelayCs = 2;

// How long a GIF of several looping animations runs before it starts again:
// the least common multiple of the loop lengths where that is at most 30 s,
// otherwise the longest loop.
std::int64_t coveredLengthMs(const std::vector<std::int64_t> &loopLengthsMs);

// One loop of an animation whose frames stay so long, each at least 1 ms.
std::int64_t loopLengthMs(const std::vector<int> &frameDelaysMs);

// One frame of the GIF: from startCs, for delayCs, it shows every animation
// as it stands at stateMs.
struct GifMoment {
    int startCs = 0;
    int delayCs = 0;
    std::int64_t stateMs = 0;
    bool operator==(const GifMoment &) const = default;
};

// The frames of a GIF that plays the animations, given by their frame delays
// in milliseconds, from their first frames over the covered length. A frame
// starts wherever an animation's frame does, at the nearest hundredth of a
// second, so the times do not drift; a change that would follow the frame
// before by less than 2 cs joins that frame, and a last frame that short is
// left out.
std::vector<GifMoment> gifMoments(const std::vector<std::vector<int>> &frameDelaysMs, std::int64_t coveredMs);

} // namespace pictures
