// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/frame_source.h"
#include "card_window/pictures/image.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;

namespace card_window {

// An avatar that plays an animation, as its box draws it.
struct AvatarAnimation {
    // The animation from its first frame. Saving plays copies of it
    // (playFromStart), so one snapshot serves any number of plays.
    std::unique_ptr<pictures::FrameSource> source;
    QRect target;  // where the box draws the whole canvas, in card coordinates
    QRect visible; // the part of it inside the box
    bool averages = true; // shrinking averages neighbouring pixels; otherwise it picks
};

// What saving draws, taken from the window on the GUI thread: the card as
// shown, texts and avatars' current pictures included, and the avatars that
// animate, top to bottom. It refers to no widget, so a worker saves from it
// while the window goes on.
struct CardSnapshot {
    QImage still; // kCardWidth x kCardHeight
    std::vector<AvatarAnimation> animations;
};

// How far a save has gone, from its worker: steps done out of all. False
// asks the save to stop.
using SaveProgress = std::function<bool(int done, int total)>;

// Plays the card's animated avatars, each from its first frame by a player
// of its own and shrunk as its box shrinks it, over whole loops of every
// animation (see pictures::coveredLengthMs), and hands over each frame of a
// GIF of it: the card as drawn at that moment and how long it stays; a card
// where nothing animates is its one still frame. False when a frame is
// refused.
using CardFrameSink = std::function<bool(const pictures::Image &card, int delayCs)>;
bool playCardFrames(const CardSnapshot &snapshot, const CardFrameSink &sink);

// Writes the card's frames as a GIF that loops for ever. False when
// it cannot be written or progress asked to stop.
bool writeAnimatedCard(const CardSnapshot &snapshot, QIODevice &out, const SaveProgress &progress = {});

enum class CardFileType { Png, Gif };

// Writes the card into the file whole: the still as a PNG, or the animated
// card as a GIF. A failure, or a stop asked for by progress, leaves the old
// file or none. On failure, the system's reason.
std::optional<QString> writeCardFile(const CardSnapshot &snapshot, const QString &fileName, CardFileType type,
                                     const SaveProgress &progress = {});

} // namespace card_window
