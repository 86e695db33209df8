#pragma once

#include "card_window/pictures/picture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pictures {

// A frame as the container states it: its rectangle on the canvas, how long
// it stays, and whether its rectangle is cleared when the next frame comes.
struct WebpFrame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int duration = 0; // milliseconds, as stored
    bool disposeToBackground = false;
};

// An animated WebP as checked when its picture is set. libwebp composes the
// frames from the file itself while it plays, so the animation keeps a copy
// of the bytes.
struct WebpAnimation {
    std::vector<std::uint8_t> bytes;
    int canvasWidth = 0;
    int canvasHeight = 0;
    std::vector<WebpFrame> frames;
};

struct WebpPicture {
    Image still; // a still WebP: its pixels with their alpha
    std::shared_ptr<const WebpAnimation> animation; // set instead of still for an animated one
};

// A still picture, an animation whose container is whole and whose frames
// all begin with a valid bitstream header, or nothing.
std::optional<WebpPicture> decodeWebp(Bytes bytes);

} // namespace pictures
