// SPDX-FileCopyrightText: 2026 The rating-card generator developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "card_window/pictures/image.h"

#include <memory>

namespace pictures {

// What an animation player offers the animator that plays it in a picture
// box: frames composed one after the other onto an opaque canvas, looping for
// ever. A source is played by one thread at a time (a box's worker owns its
// source once it runs); playFromStart() alone may be called from another
// thread meanwhile, since it reads only what playing never changes. A format
// enters by implementing this and by a case in decodePicture (picture.cpp).
class FrameSource {
public:
    virtual ~FrameSource() = default;

    // Composes the next frame onto the canvas and returns its index.
    virtual int advance() = 0;
    // The canvas: an opaque image of the animation's size, as composed so far.
    virtual const Image &canvas() const = 0;
    // The part of the canvas that the last advance() changed, so that what is
    // drawn of it is updated there only; the whole canvas when unknown.
    virtual PixelRect changedRect() const = 0;
    // How long the frame composed by the last advance() stays, in milliseconds.
    virtual int delayMs() const = 0;
    // The same animation from its first frame, in a source of its own: a fresh
    // canvas over the same background, sharing with this one only the decoded
    // data, so that either plays without touching the other. Null when the
    // canvas cannot be had.
    virtual std::unique_ptr<FrameSource> playFromStart() const = 0;
};

} // namespace pictures
