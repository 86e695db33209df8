#pragma once

// Builders of small WebP files for the decoder tests, the fuzz seeds and the
// benchmarks, written with libwebp's encoder and muxer. Qt-free, like
// still_fixtures.h.

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdint>
#include <vector>

namespace webp_fixtures {

using Bytes = std::vector<std::uint8_t>;

enum class Compression { Lossy, Lossless };

// A still WebP of 0xAARRGGBB pixels, top row first; any alpha below 255 is
// kept (lossless, or lossy with a lossless alpha plane).
inline Bytes stillFile(int width, int height, const std::vector<std::uint32_t> &pixels, Compression compression,
                       float quality = 90)
{
    Bytes bgra(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        for (int byte = 0; byte < 4; ++byte)
            bgra[i * 4 + std::size_t(byte)] = std::uint8_t(pixels[i] >> (8 * byte));
    }
    std::uint8_t *output = nullptr;
    const std::size_t size = compression == Compression::Lossless
        ? WebPEncodeLosslessBGRA(bgra.data(), width, height, width * 4, &output)
        : WebPEncodeBGRA(bgra.data(), width, height, width * 4, quality, &output);
    Bytes file(output, output + size);
    WebPFree(output);
    return file;
}

// A frame of an animation: its rectangle (offsets even, as the format
// stores them), its pixels, and how it meets the canvas.
struct Frame {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    int duration = 100; // milliseconds
    bool blend = true;  // alpha-blend onto the canvas, else replace
    bool disposeToBackground = false;
    Compression compression = Compression::Lossless;
};

// A frame of one colour.
inline Frame solidFrame(int left, int top, int width, int height, std::uint32_t colour, int duration)
{
    Frame frame;
    frame.left = left;
    frame.top = top;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(std::size_t(width) * std::size_t(height), colour);
    frame.duration = duration;
    return frame;
}

// An animated WebP on a canvas of the given size; empty when libwebp refuses
// the frames.
inline Bytes animationFile(int canvasWidth, int canvasHeight, const std::vector<Frame> &frames, int loopCount = 0)
{
    WebPMux *mux = WebPMuxNew();
    bool ok = WebPMuxSetCanvasSize(mux, canvasWidth, canvasHeight) == WEBP_MUX_OK;
    const WebPMuxAnimParams params{0, loopCount};
    ok = ok && WebPMuxSetAnimationParams(mux, &params) == WEBP_MUX_OK;
    for (const Frame &frame : frames) {
        const Bytes still = stillFile(frame.width, frame.height, frame.pixels, frame.compression);
        WebPMuxFrameInfo info{};
        info.bitstream = {still.data(), still.size()};
        info.x_offset = frame.left;
        info.y_offset = frame.top;
        info.duration = frame.duration;
        info.id = WEBP_CHUNK_ANMF;
        info.dispose_method = frame.disposeToBackground ? WEBP_MUX_DISPOSE_BACKGROUND : WEBP_MUX_DISPOSE_NONE;
        info.blend_method = frame.blend ? WEBP_MUX_BLEND : WEBP_MUX_NO_BLEND;
        ok = ok && WebPMuxPushFrame(mux, &info, 1) == WEBP_MUX_OK;
    }
    WebPData assembled{};
    ok = ok && WebPMuxAssemble(mux, &assembled) == WEBP_MUX_OK;
    Bytes file;
    if (ok)
        file.assign(assembled.bytes, assembled.bytes + assembled.size);
    WebPDataClear(&assembled);
    WebPMuxDelete(mux);
    return file;
}

} // namespace webp_fixtures
