// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/image.h"

#include <functional>

class QIODevice;

namespace card_window {

class CardWindow;

// Whether an avatar on the card plays an animation.
bool cardAnimates(CardWindow &window);

// Plays the card's animated avatars, each from its first frame by a player
// of its own and shrunk as its box shrinks it, over whole loops of every
// animation (see pictures::coveredLengthMs), and hands over each frame of a
// GIF of it: the card as drawn at that moment and how long it stays; a card
// where nothing animates is its one still frame. False when a frame is
// refused.
using CardFrameSink = std::function<bool(const pictures::Image &card, int delayCs)>;
bool playCardFrames(CardWindow &window, const CardFrameSink &sink);

// Writes the card's frames as a GIF that loops for ever. False when it
// cannot be written.
bool writeAnimatedCard(CardWindow &window, QIODevice &out);

} // namespace card_window
