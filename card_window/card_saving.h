#pragma once

class QIODevice;

namespace card_window {

class CardWindow;

// Whether an avatar on the card plays an animation.
bool cardAnimates(CardWindow &window);

// Writes the card as an animated GIF that loops for ever: the card as it
// stands, its animated avatars each played from the first frame by a player
// of its own and shrunk as its box shrinks it, over whole loops of every
// animation (see pictures::coveredLengthMs). False when it cannot be written.
bool writeAnimatedCard(CardWindow &window, QIODevice &out);

} // namespace card_window
