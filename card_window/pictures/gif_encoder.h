#pragma once

#include "card_window/pictures/image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace pictures {

// Writes an animated GIF that loops for ever, frame by frame. The first
// frame is the whole picture; each later one carries only the rectangle of
// the pixels that changed, with the pixels that still show right left
// transparent. Each frame has a palette of its own: the changed colours
// exactly where they are few enough, otherwise libimagequant's choice.
// giflib writes the bytes.
class GifEncoder {
public:
    // Takes the bytes in order; false stops the writing.
    using Sink = std::function<bool(std::span<const std::uint8_t> bytes)>;

    // Nothing when the size is no GIF size or giflib cannot start.
    static std::unique_ptr<GifEncoder> open(int width, int height, Sink sink);
    ~GifEncoder();

    GifEncoder(const GifEncoder &) = delete;
    GifEncoder &operator=(const GifEncoder &) = delete;

    // Adds the opaque picture, of the GIF's size, that shows for delayCs
    // hundredths of a second. A picture equal to the one before lengthens
    // that one instead.
    bool addFrame(const Image &picture, int delayCs);
    // Writes the last frame and the trailer.
    bool finish();

private:
    struct Encoded;
    struct GifFile;

    GifEncoder(int width, int height, std::unique_ptr<GifFile> file);
    std::optional<Encoded> encode(const Image &picture) const;
    bool write(const Encoded &frame);

    int m_width;
    int m_height;
    std::unique_ptr<GifFile> m_file;
    Image m_previous; // the last picture added
    Image m_shown;    // what a reader shows after the frames written and pending
    std::unique_ptr<Encoded> m_pending;
    bool m_failed = false;
};

} // namespace pictures
