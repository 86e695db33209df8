#pragma once

#include "card_window/pictures/image.h"

namespace pictures {

// What an animation player offers the animator that plays it in a picture
// box: frames composed one after the other onto a canvas, looping for ever.
// The animator calls every function on its worker thread, under the canvas
// lock, and reads canvas() under that lock only. A format enters by
// implementing this and by a case in decodePicture (picture.cpp).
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
};

} // namespace pictures
